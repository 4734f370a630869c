// The escape language of message texts: every escape, slot formatting, the
// positions and the 160-character limit of the result.
#include <string>

#include "msg_fixture.h"
#include "shell/globals.h"
#include "ui/messages/message.h"
#include "ui/messages/msgctl.h"
#include "ui/screen/screen.h"

namespace {

using msgtest::UiTest;

std::string expand(const std::string& raw) {
  int n = ui::msgexp(raw.c_str());
  return std::string(ui::msgexp_chars(), static_cast<size_t>(n));
}

class MsgExpand : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ui::MsgHeader& h = ui::MSGCTL.lib.hdr;
    std::memcpy(h.e, "Escape", 6);
    h.e_len = 6;
    std::memcpy(h.w, "Wx", 2);
    h.w_len = 2;
    ui::setcur(3, 5);
  }
};

struct TextCase {
  const char* raw;
  const char* expected;
};

TEST_F(MsgExpand, EscapesGiveTheirCharacters) {
  const TextCase cases[] = {
      {"plain", "plain"},
      {"a\\Bb", "a b"},          // no digit: one blank
      {"a\\B3b", "a   b"},
      {"a\\B12b", "a            b"},
      {"a\\B0b", "a 0b"},        // one blank, then the digit as text
      {"a\\B1\\|2b", "a 2b"},    // \| ends the number
      {"x\\\\y", "x\\y"},
      {"x\\|y", "xy"},
      {"x\\Qy", "x\\y"},         // unknown: backslash kept, letter dropped
      {"end\\", "end\\"},
      {"[\\E][\\W]", "[Escape][Wx]"},
      {"\\Yab\\Scd", "abcd"},
      {"\\AHab\\ANc", "abc"},
      {"\\A", ""},
      {"a\r\nb", "a\r\nb"},
  };
  for (const auto& c : cases) EXPECT_EQ(expand(c.raw), c.expected) << c.raw;
}

TEST_F(MsgExpand, SlotFormatting) {
  struct SlotCase {
    const char* text;
    const char* raw;
    const char* expected;
  };
  const SlotCase cases[] = {
      {"AB", "[\\V2^10]", "[    AB    ]"},
      {"AB", "[\\V2>5]", "[   AB]"},
      {"AB", "[\\V2<5]", "[AB   ]"},
      {"AB", "[\\V2^5]", "[  AB ]"},       // half of 3 (rounded down) on the right
      {"  AB  ", "[\\V2_5.8]", "[  AB ]"},
      {"  AB  ", "[\\V2]", "[  AB  ]"},    // the whole text, leading blanks kept
      {"  AB  ", "[\\V2_]", "[AB]"},       // width of the stripped text
      {"  AB", "[\\V2 5]", "[  AB 5]"},    // options stop at the blank
      {"  AB", "[\\V25]", "[  AB ]"},      // leading blanks kept, rest on the right
      {"   AB", "[\\V2.4]", "[  AB]"},     // 2 missing < 3 leading: all on the left
      {"X.MSG", "[\\V2_.]", "[X.MSG.]"},  // a full stop after a slot is text
      {"X.MSG", "[\\V2.]", "[X.MSG.]"},
      {"  AB", "[\\V26]", "[  AB  ]"},
      {"ABCDEF", "[\\V2.3]", "[ABC]"},     // cut to the maximum
      {"ABCDEF", "[\\V2>4.3]", "[]"},      // maximum below minimum: nothing
      {"", "[\\V2]", "[]"},
      {"", "[\\V2>3]", "[   ]"},
      {"AB", "[\\V2\\|5]", "[AB5]"},
      {"AB", "[\\Vx]", "[x]"},             // no slot digit: nothing inserted
  };
  for (const auto& c : cases) {
    ui::msgvar_text(2, c.text, static_cast<int>(std::strlen(c.text)), 1);
    EXPECT_EQ(expand(c.raw), c.expected) << c.raw << " with \"" << c.text << "\"";
  }
}

TEST_F(MsgExpand, EmptySlotInsertsNothing) { EXPECT_EQ(expand("[\\V7]"), "[]"); }

TEST_F(MsgExpand, AttributeModifiers) {
  core::COLORS.fg = 7;
  core::COLORS.bg16 = 0x10;
  core::COLORS.attr = 0x17;
  struct AttrCase {
    const char* raw;
    uint8_t attr;  // of the last character
  };
  const AttrCase cases[] = {
      {"x", 0x17},
      {"\\ABx", 0x97},
      {"\\AB\\ACx", 0x17},
      {"\\AHx", 0x1F},
      {"\\AH\\ALx", 0x1F},      // background word differs from foreground: unchanged
      {"\\AH\\ANx", 0x17},
      {"\\ARx", 0x71},
      {"\\AH\\AB\\ARx", 0xF9},  // exchanged colours keep blink and intensity
      {"\\Abx", 0x97},
      {"\\Ab\\Abx", 0x17},
      {"\\Aix", 0x1F},
      {"\\Arx", 0x71},
      {"\\AH\\Arx", 0x79},
      {"\\AZx", 0x17},
  };
  for (const auto& c : cases) {
    int n = ui::msgexp(c.raw);
    ASSERT_GT(n, 0) << c.raw;
    EXPECT_EQ(ui::msgexp_attrs()[n - 1], c.attr) << c.raw;
  }
  // L clears intensity only when the background word equals the foreground.
  core::COLORS.fg = 0;
  core::COLORS.bg16 = 0;
  core::COLORS.attr = 0x07;
  int n = ui::msgexp("\\AH\\ALx");
  EXPECT_EQ(ui::msgexp_attrs()[n - 1], 0x07);
}

TEST_F(MsgExpand, AttributeAppliesFromWhereItIsSet) {
  core::COLORS.attr = 0x07;
  int n = ui::msgexp("a\\AHb\\ANc");
  ASSERT_EQ(n, 3);
  const uint8_t* a = ui::msgexp_attrs();
  EXPECT_EQ(a[0], 0x07);
  EXPECT_EQ(a[1], 0x0F);
  EXPECT_EQ(a[2], 0x07);
}

TEST_F(MsgExpand, SlotAttributeLetterOverridesCurrent) {
  core::COLORS.attr = 0x07;
  ui::msgvar(1, "AB", 2, 'H', 5);
  ui::msgvar(2, "CD", 2, 0, 5);
  int n = ui::msgexp("\\AB\\V1\\V2");
  ASSERT_EQ(n, 4);
  EXPECT_EQ(ui::msgexp_attrs()[0], 0x0F);  // the slot's own attribute
  EXPECT_EQ(ui::msgexp_attrs()[2], 0x87);  // none: the one in force
}

struct PosCase {
  const char* raw;
  int start_row, start_col;
  int final_row, final_col;
};

TEST_F(MsgExpand, PositionsAndClamping) {
  std::string col85 = "\\C01" + std::string(84, 'x');  // ends at column 85
  std::string col85y = "\\Y\\C01" + std::string(84, 'x');
  const PosCase cases[] = {
      {"abc", 3, 5, 3, 8},
      {"\\R10\\C20abc", 10, 20, 10, 23},
      {"\\R99\\C99", 25, 80, 25, 80},
      {"\\R00\\C00", 1, 1, 1, 1},
      {"\\R\\Cx", 1, 1, 1, 2},
      {"ab\\Scd", 3, 5, 3, 7},
      {col85.c_str(), 3, 1, 3, 80},
      {col85y.c_str(), 3, 1, 4, 5},
      {"\\R25a\nb", 25, 5, 25, 7},       // the row below 25 stays 25
      {"\\R05a\nb", 5, 5, 6, 7},
      {"ab\rc", 3, 5, 3, 2},
  };
  for (const auto& c : cases) {
    ui::setcur(3, 5);
    ui::msgexp(c.raw);
    const ui::MsgCtl& m = ui::MSGCTL;
    EXPECT_EQ(m.start_row, c.start_row) << c.raw;
    EXPECT_EQ(m.start_col, c.start_col) << c.raw;
    EXPECT_EQ(m.final_row, c.final_row) << c.raw;
    EXPECT_EQ(m.final_col, c.final_col) << c.raw;
  }
}

TEST_F(MsgExpand, WrapFlagAndSavedPositionAreClearedEachTime) {
  ui::msgexp("\\Yab\\S");
  EXPECT_EQ(ui::MSGCTL.wrap, 1);
  ui::msgexp("ab");
  EXPECT_EQ(ui::MSGCTL.wrap, 0);
  EXPECT_EQ(ui::MSGCTL.saved_row, 0);
}

TEST_F(MsgExpand, SlotPositionIsRecorded) {
  ui::msgvar_text(4, "Z", 1, 1);
  ui::setcur(7, 78);
  ui::msgexp("abcd\\V4");
  EXPECT_EQ(ui::MSGCTL.slot[4].row, 8);  // column 82 continues on the next row
  EXPECT_EQ(ui::MSGCTL.slot[4].col, 2);
  ui::setcur(25, 78);
  ui::msgexp("abcd\\V4");
  EXPECT_EQ(ui::MSGCTL.slot[4].row, 25);
}

TEST_F(MsgExpand, ResultStopsAt160Characters) {
  std::string many(300, 'x');
  EXPECT_EQ(ui::msgexp(many.c_str()), 160);
  EXPECT_EQ(ui::msgexp("\\B99\\B99\\B99"), 160);
  std::string slot(150, 's');
  ui::msgvar_text(0, slot.data(), 150, 1);
  EXPECT_EQ(ui::msgexp("0123456789abcdef\\V0\\V0"), 160);
  EXPECT_EQ(ui::msgexp("abc\\V0^159"), 160);
  EXPECT_EQ(ui::msgexp("\\V0^199"), 0);  // above the default maximum of 160
}

TEST_F(MsgExpand, ForcedRowMovesUnplacedMessages) {
  ui::MSGCTL.forced_row = 12;
  ui::setcur(3, 5);
  ui::msgexp("abc");
  EXPECT_EQ(ui::MSGCTL.start_row, 12);
  EXPECT_EQ(ui::MSGCTL.start_col, 1);
  ui::msgexp("\\R04\\C09abc");
  EXPECT_EQ(ui::MSGCTL.start_row, 4);
  EXPECT_EQ(ui::MSGCTL.start_col, 9);
}

TEST_F(MsgExpand, NullTextIsEmpty) { EXPECT_EQ(ui::msgexp(nullptr), 0); }

}  // namespace
