// The key-prompt lines of row 24 built from messages, the status line, and
// Shift-F10 switching between the lines built.
#include <string>

#include "core/text.h"
#include "msg_fixture.h"
#include "shell/globals.h"
#include "ui/messages/message.h"
#include "ui/screen/screen.h"

namespace {

using msgtest::attr_at;
using msgtest::MsgFileSpec;
using msgtest::row_text;
using msgtest::row_trim;
using msgtest::UiTest;

// Key messages 181-199 of a given width ("K191" padded with dots), and the
// continuation marker 180.
MsgFileSpec key_messages(int width, const std::string& marker = "Shift-F10 more") {
  // The width decides how many keys share an 80-column line, and so how many lines a screen code
  // needs.
  MsgFileSpec s;
  for (int n = 179; n <= 199; ++n) {
    std::string t = "K" + std::to_string(n);
    t.resize(static_cast<size_t>(width), '.');
    s.texts[n] = t;
  }
  // Has to follow the loop, which also writes a dotted text for 180.
  s.texts[180] = marker;
  return s;
}

// Takes k from 1, as on_show counts, and copies exactly 80 characters, since a line is a
// fixed-width field.
std::string line(int k) { return std::string(ui::SCRTXT.lines[k - 1], 80); }
std::string trim(const std::string& s) { return core::trimmed(s.data(), static_cast<int>(s.size())); }

class KeyLine : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The attributes expected below derive from this color: 0x1C keeps its blue background, and
    // 0x71 is the same value with its halves swapped.
    core::COLORS.attr = 0x17;
  }
};

TEST_F(KeyLine, OneLineForFewKeys) {
  load_both(library_spec(), key_messages(8));
  core::setfield(ui::SCRTXT.status, 80, "SALES");
  ui::setcur(7, 7);
  ui::bld24(19);  // 190, 191
  EXPECT_EQ(trim(line(1)), "K190....   K191....");
  EXPECT_EQ(ui::SCRTXT.built, 1);
  EXPECT_EQ(ui::SCRTXT.code, 19);
  EXPECT_EQ(row_trim(24), "K190....   K191....");
  EXPECT_EQ(attr_at(24, 1), 0x1C);  // white on blue: bright red keys
  // Column 80 lies beyond the key texts, so this shows that the whole row is painted.
  EXPECT_EQ(attr_at(24, 80), 0x1C);
  EXPECT_EQ(row_trim(25), "SALES");
  EXPECT_EQ(attr_at(25, 1), 0x71);
  int r = 0, c = 0;
  // Building draws rows 24 and 25 but must leave the cursor where the user was typing.
  ui::getcur(r, c);
  EXPECT_EQ(r, 7);
  EXPECT_EQ(c, 7);
}

TEST_F(KeyLine, ContinuationLinesEndWithTheMarker) {
  load_both(library_spec(), key_messages(18));
  ui::bld24(2);  // 195 187 186 184 191 181 182 191
  const std::string gap = "   ";
  auto k = [](int n) { return "K" + std::to_string(n) + std::string(14, '.'); };
  EXPECT_EQ(ui::SCRTXT.built, 4);
  EXPECT_EQ(trim(line(1)), k(195) + gap + k(187) + gap + "Shift-F10 more");
  EXPECT_EQ(trim(line(2)), k(186) + gap + k(184) + gap + "Shift-F10 more");
  EXPECT_EQ(trim(line(3)), k(191) + gap + k(181) + gap + "Shift-F10 more");
  EXPECT_EQ(trim(line(4)), k(182) + gap + k(191) + gap + "Shift-F10 more");
  EXPECT_EQ(trim(line(5)), "");

  // Shift-F10 walks through the lines built and comes back to the first.
  ui::setcur(9, 4);
  const int order[] = {2, 3, 4, 1, 2};
  for (int want : order) {
    ui::tgl24();
    EXPECT_EQ(ui::SCRTXT.on_show, want);
    EXPECT_EQ(row_text(24), line(want));
    int r = 0, c = 0;
    ui::getcur(r, c);
    EXPECT_EQ(r, 9);
    EXPECT_EQ(c, 4);
  }
}

TEST_F(KeyLine, OverflowIsMarked) {
  load_both(library_spec(), key_messages(60));
  ui::bld24(2);
  EXPECT_EQ(ui::SCRTXT.built, 5);
  auto k = [](int n) { return "K" + std::to_string(n) + std::string(56, '.'); };
  EXPECT_EQ(trim(line(1)), k(195) + "   Shift-F10 more");
  EXPECT_EQ(trim(line(4)), k(184) + "   Shift-F10 more");
  // At 60 characters each line holds one key. Five lines take 195, 187, 186, 184 and 191; the
  // other three keys find no place, and *** replaces the marker to say so.
  EXPECT_EQ(trim(line(5)), k(191) + "   ***");
}

TEST_F(KeyLine, SameCodeIsRedrawnNotRebuilt) {
  load_both(library_spec(), key_messages(8));
  ui::bld24(19);
  // Overwrites 7 of the 8 characters of K190.... in the stored line. Seeing CHANGED. on screen
  // afterwards proves that the same code reuses the stored text, while code 5 builds afresh.
  std::memcpy(ui::SCRTXT.lines[0], "CHANGED", 7);
  ui::apxclr(24, 25);
  ui::bld24(19);
  EXPECT_EQ(row_trim(24), "CHANGED.   K191....");
  ui::bld24(5);  // 183, 191
  EXPECT_EQ(row_trim(24), "K183....   K191....");
  EXPECT_EQ(ui::SCRTXT.code, 5);
}

TEST_F(KeyLine, SingleLineDoesNotToggle) {
  load_both(library_spec(), key_messages(8));
  ui::bld24(19);
  // Blanks the row so that any redraw by the toggle would show.
  ui::apxclr(24, 24);
  ui::tgl24();
  EXPECT_EQ(ui::SCRTXT.on_show, 1);
  EXPECT_EQ(row_trim(24), "");  // nothing changed, nothing redrawn
}

TEST_F(KeyLine, BottomDrawsTheLineOnShowAndTheStatus) {
  load_both(library_spec(), key_messages(18));
  ui::bld24(2);
  ui::tgl24();
  core::setfield(ui::SCRTXT.status, 80, "status text");
  ui::apxclr(24, 25);
  ui::bottom();
  EXPECT_EQ(row_text(24), line(2));
  EXPECT_EQ(row_trim(25), "status text");
  EXPECT_EQ(attr_at(25, 40), 0x71);
}

// The first and the last screen code of the table are built like any.
TEST_F(KeyLine, FirstAndLastCodesAreBuilt) {
  load_both(library_spec(), key_messages(8));
  ui::bld24(1);  // 190, 187, 191
  EXPECT_EQ(trim(line(1)), "K190....   K187....   K191....");
  ui::bld24(44);  // 189, 188, 183, 185, 191
  EXPECT_EQ(trim(line(1)), "K189....   K188....   K183....   K185....   K191....");
  // One past the last code: the line is blanked, not left with the keys of code 44.
  ui::bld24(45);
  EXPECT_EQ(trim(line(1)), "");
}

TEST_F(KeyLine, UnknownCodeBuildsBlankLines) {
  load_both(library_spec(), key_messages(8));
  ui::bld24(19);
  ui::bld24(99);
  EXPECT_EQ(trim(line(1)), "");
  // An unknown code still counts as one built line, a blank one, which wipes the keys of code 19
  // from row 24.
  EXPECT_EQ(ui::SCRTXT.built, 1);
  EXPECT_EQ(row_trim(24), "");
}

}  // namespace
