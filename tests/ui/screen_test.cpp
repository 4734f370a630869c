// Screen primitives: row attributes, cursor, writers and the screen-write
// methods, clearing, new line, save and restore, the Ctrl-S pause, the beep.
#include <string>

#include "core/dbstat.h"
#include "host/testing.h"
#include "msg_fixture.h"
#include "shell/globals.h"
#include "storage/files/dbstate.h"
#include "ui/messages/message.h"
#include "ui/messages/msgctl.h"
#include "ui/screen/screen.h"

namespace {

using msgtest::attr_at;
using msgtest::row_text;
using msgtest::row_trim;
using msgtest::UiTest;

using Screen = UiTest;

TEST_F(Screen, RowAttributes) {
  struct Case {
    int attr, mono;
    int row1, row24, work, status;
  };
  const Case cases[] = {
      // White on blue: red (4) is too dark on blue for the key-prompt
      // line, so it takes bright red as the message line does.
      {0x17, 0, 0x1C, 0x1C, 0x17, 0x71},
      {0x17, 1, 15, 7, 0x17, 0x71},       // monochrome whatever the colours
      {0x4E, 1, 15, 7, 0x4E, 0x6C},
      {0x07, 0, 0x0C, 0x04, 0x07, 0x70},
      {0x13, 0, 0x1F, 0x17, 0x13, 0x31},  // b 1, f 3
      {0x14, 0, 0x1A, 0x12, 0x14, 0x41},  // b 1, f 4
      {0x1D, 0, 0x1A, 0x12, 0x1D, 0x59},  // f 13 counts as 5
      {0x35, 0, 0x3E, 0x3E, 0x35, 0x53},  // b 3, f 5: brown fades on cyan
      {0x41, 0, 0x4F, 0x47, 0x41, 0x14},  // b 4, f 1
      // b 5, other f: blue is unreadable on magenta, bright or not: white.
      {0x57, 0, 0x5F, 0x5F, 0x57, 0x75},
      {0x05, 0, 0x09, 0x09, 0x05, 0x50},  // other b, f 5: blue on black is too dark
      {0x70, 0, 0x74, 0x74, 0x70, 0x07},  // bright red fades on grey: red
      {0x9F, 0, 0x9C, 0x9C, 0x9F, 0xF9},  // blink stays in the background nibble
  };
  for (const auto& c : cases) {
    core::COLORS.attr = static_cast<int16_t>(c.attr);
    core::COLORS.mono = static_cast<int16_t>(c.mono);
    EXPECT_EQ(ui::msgclr(1), c.row1) << std::hex << c.attr;
    EXPECT_EQ(ui::msgclr(0), c.row1) << std::hex << c.attr;
    EXPECT_EQ(ui::msgclr(24), c.row24) << std::hex << c.attr;
    EXPECT_EQ(ui::msgclr(2), c.work) << std::hex << c.attr;
    EXPECT_EQ(ui::msgclr(23), c.work) << std::hex << c.attr;
    EXPECT_EQ(ui::msgclr(25), c.status) << std::hex << c.attr;
    EXPECT_EQ(ui::msgclr(30), c.status) << std::hex << c.attr;
  }
}

// Every colour pair the options can give (-F0..15, -B0..7) leaves the
// message line and the key-prompt line readable.
TEST_F(Screen, MessageAndKeyLinesAreReadableForEveryColourPair) {
  // A white/black check of the rule itself: the extremes are 21 apart.
  EXPECT_NEAR(ui::contrast(15, 0), 21.0, 0.01);
  EXPECT_NEAR(ui::contrast(7, 7), 1.0, 0.001);
  core::COLORS.mono = 0;
  for (int b = 0; b < 8; ++b) {
    for (int f = 0; f < 16; ++f) {
      core::COLORS.attr = static_cast<int16_t>(b * 16 + f);
      for (int row : {1, 24}) {
        uint8_t a = ui::msgclr(row);
        EXPECT_EQ(a >> 4, b) << "background kept";
        EXPECT_GE(ui::contrast(a & 15, b), ui::kMinContrast)
            << "row " << row << " colours " << f << " on " << b << " give " << std::hex << int(a);
      }
    }
  }
}

TEST_F(Screen, ZeroAttributeBecomesSeven) {
  core::COLORS.attr = 0;
  EXPECT_EQ(ui::msgclr(5), 7);
  EXPECT_EQ(core::COLORS.attr, 7);
}

TEST_F(Screen, ReverseAttribute) {
  EXPECT_EQ(ui::revatt(0x17), 0x71);
  EXPECT_EQ(ui::revatt(0x07), 0x70);
  EXPECT_EQ(ui::revatt(0x8F), 0xF8);
  EXPECT_EQ(ui::revatt(0x4A), 0x2C);
}

TEST_F(Screen, CursorPositionAndShape) {
  ui::setcur(12, 40);
  int r = 0, c = 0;
  ui::getcur(r, c);
  EXPECT_EQ(r, 12);
  EXPECT_EQ(c, 40);
  host::set_cursor_shape(6, 7);
  ui::curhide();
  uint8_t s = 0, e = 0;
  host::get_cursor_shape(&s, &e);
  EXPECT_EQ(s, 0x26);
  EXPECT_EQ(e, 7);
  host::set_cursor_shape(0xE6, 0xC7);
  ui::curshow();
  host::get_cursor_shape(&s, &e);
  EXPECT_EQ(s, 6);
  EXPECT_EQ(e, 7);
}

TEST_F(Screen, WritersStopAtColumn80) {
  core::COLORS.attr = 0x1E;
  ui::setcur(3, 75);
  ui::wrtext("abcdefghij", 10);
  EXPECT_EQ(row_text(3).substr(74), "abcdef");
  EXPECT_EQ(row_trim(4), "");
  EXPECT_EQ(attr_at(3, 75), 0x1E);
  int r = 0, c = 0;
  ui::getcur(r, c);
  EXPECT_EQ(r, 3);
  EXPECT_EQ(c, 80);

  ui::setcur(5, 1);
  ui::wrtext("ab", 2);
  ui::wrtattr("0123456789", 4, 3, 0x4F);
  ui::wrrev("xy", 2);
  EXPECT_EQ(row_trim(5), "ab345xy");
  EXPECT_EQ(attr_at(5, 1), 0x1E);
  EXPECT_EQ(attr_at(5, 3), 0x4F);
  EXPECT_EQ(attr_at(5, 6), 0x69);  // reversed, intensity kept
  ui::getcur(r, c);
  EXPECT_EQ(c, 8);
}

TEST_F(Screen, WriteMethodIsZeroOneOrTwo) {
  const struct {
    int16_t set;
    int got;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {-1, 2}, {99, 2}};
  for (const auto& c : cases) {
    core::COLORS.method = c.set;
    EXPECT_EQ(ui::screen_method(), c.got) << c.set;
  }
}

// The same ordinary writes give the same screen and cursor by every method.
TEST_F(Screen, MethodsAgreeOnOrdinaryWrites) {
  uint8_t first[4000];
  int first_r = 0, first_c = 0;
  for (int16_t method : {2, 0, 1, 7}) {
    host::reset_video();
    core::COLORS.method = method;
    ui::setcur(2, 1);
    ui::wrmeth("Work area", 9, 0x1F, false);
    ui::setcur(24, 70);
    ui::wrmeth("0123456789", 10, 0x70, true);
    ui::putcell(25, 80, 'Z', 0x4E);
    ui::putcell(26, 1, 'X', 0x4E);  // off the screen: nothing
    uint8_t now[4000];
    ui::savscr(now);
    int r = 0, c = 0;
    ui::getcur(r, c);
    if (method == 2) {
      std::memcpy(first, now, sizeof now);
      first_r = r;
      first_c = c;
      EXPECT_EQ(row_trim(24).substr(69), "0123456789");
      continue;
    }
    EXPECT_EQ(0, std::memcmp(first, now, sizeof now)) << "method " << method;
    EXPECT_EQ(r, first_r);
    EXPECT_EQ(c, first_c);
  }
}

TEST_F(Screen, DirectMethodsWrapAndScrollOrStop) {
  core::COLORS.method = 0;
  ui::setcur(10, 78);
  ui::wrmeth("abcde", 5, 0x07, false);
  EXPECT_EQ(row_text(10).substr(77), "abc");
  EXPECT_EQ(row_trim(11), "de");

  ui::setcur(25, 79);
  ui::wrmeth("wxyz", 4, 0x07, false);  // stops after row 25
  EXPECT_EQ(row_text(25).substr(78), "wx");
  EXPECT_EQ(row_trim(11), "de");

  core::COLORS.method = 1;
  ui::setcur(25, 79);
  ui::wrmeth("WXYZ", 4, 0x07, true);  // scrolls the whole screen
  EXPECT_EQ(row_text(24).substr(78), "WX");
  EXPECT_EQ(row_trim(25), "YZ");
  EXPECT_EQ(row_trim(10), "de");

  core::COLORS.method = 2;
  ui::setcur(20, 79);
  ui::wrmeth("pqrs", 4, 0x07, true);  // BIOS path: stops at column 80
  EXPECT_EQ(row_text(20).substr(78), "pq");
  EXPECT_EQ(row_trim(21), "");
}

TEST_F(Screen, ClearRows) {
  for (int r = 1; r <= 25; ++r) {
    ui::setcur(r, 1);
    ui::wrtext("text", 4);
  }
  core::COLORS.attr = 0x1E;
  ui::apxclr(3, 5);
  EXPECT_EQ(row_trim(2), "text");
  for (int r = 3; r <= 5; ++r) {
    EXPECT_EQ(row_trim(r), "");
    EXPECT_EQ(attr_at(r, 1), 0x1E);
    EXPECT_EQ(attr_at(r, 80), 0x1E);
  }
  EXPECT_EQ(row_trim(6), "text");
  int r = 0, c = 0;
  ui::getcur(r, c);
  EXPECT_EQ(r, 3);
  EXPECT_EQ(c, 1);
  ui::apxclr(1, 25);
  for (int k = 1; k <= 25; ++k) EXPECT_EQ(row_trim(k), "");
}

TEST_F(Screen, NewLineScrollsOnRow25) {
  ui::setcur(10, 33);
  ui::newline();
  int r = 0, c = 0;
  ui::getcur(r, c);
  EXPECT_EQ(r, 11);
  EXPECT_EQ(c, 1);

  ui::setcur(1, 1);
  ui::wrtext("top", 3);
  ui::setcur(25, 1);
  ui::wrtext("last", 4);
  host::write_cell(24, 4, ' ', 0x2A);  // the cell under the cursor
  ui::newline();
  ui::getcur(r, c);
  EXPECT_EQ(r, 25);
  EXPECT_EQ(c, 1);
  EXPECT_EQ(row_trim(24), "last");
  EXPECT_EQ(row_trim(25), "");
  EXPECT_EQ(attr_at(25, 1), 0x2A);
  EXPECT_EQ(row_trim(1), "");  // "top" scrolled away
}

TEST_F(Screen, SaveAndRestoreTheWholeScreen) {
  host::write_cell(0, 0, 'A', 0x11);
  host::write_cell(24, 79, 'Z', 0x22);
  uint8_t img[4000];
  ui::savscr(img);
  EXPECT_EQ(img[0], 'A');
  EXPECT_EQ(img[1999], 'Z');
  EXPECT_EQ(img[2000], 0x11);
  EXPECT_EQ(img[3999], 0x22);
  host::reset_video();
  ui::resscr(img);
  EXPECT_EQ(host::read_cell(0, 0).ch, 'A');
  EXPECT_EQ(host::read_cell(24, 79).attr, 0x22);
  uint8_t again[4000];
  ui::savscr(again);
  EXPECT_EQ(0, std::memcmp(img, again, sizeof img));
}

TEST_F(Screen, CtrlSPausesOutputUntilTheNextKey) {
  msgtest::push_keys("\x13xy");
  ui::setcur(1, 1);
  ui::wrtext("a", 1);
  EXPECT_EQ(host::kb_peek(), 'y');  // Ctrl-S and the resuming key were taken
  ui::wrtext("b", 1);
  EXPECT_EQ(host::kb_peek(), 'y');  // other keys are left alone
  EXPECT_EQ(row_trim(1), "ab");
}

// Every text writer honours the pause, and the key that resumes output is
// taken whole, also when it is an extended key.
TEST_F(Screen, EveryWriterPausesAndTakesTheResumingKeyWhole) {
  struct Writer {
    const char* name;
    void (*write)();
  };
  const Writer writers[] = {
      {"wrtext", [] { ui::wrtext("w", 1); }},
      {"wrtattr", [] { ui::wrtattr("vw", 2, 1, 0x1E); }},
      {"wrrev", [] { ui::wrrev("w", 1); }},
      {"wrmeth direct", [] {
         core::COLORS.method = 0;
         ui::wrmeth("w", 1, 0x07, false);
       }},
      {"wrmeth bios", [] {
         core::COLORS.method = 2;
         ui::wrmeth("w", 1, 0x07, false);
       }},
      {"kelout", [] { ui::kelout("w", 1); }},
      {"message", [] {
         ui::msgexp("w");
         ui::msgput();
       }},
  };
  const std::string resume_keys[] = {"x", std::string("\0;", 2), std::string("\0H", 2)};
  for (const Writer& w : writers) {
    for (const std::string& resume : resume_keys) {
      host::reset_keyboard();
      msgtest::push_keys("\x13" + resume + "y");
      ui::setcur(4, 1);
      w.write();
      EXPECT_EQ(host::kb_peek(), 'y') << w.name << " resumed by " << static_cast<int>(resume.back());
      EXPECT_EQ(row_trim(4), "w") << w.name;
    }
  }
}

TEST_F(Screen, BeepFollowsTheBellSwitch) {
  int before = host::beep_count();
  ui::beep();
  EXPECT_EQ(host::beep_count(), before + 1);
  storage::DBSTATE.bell_switch = 0;
  ui::beep();
  EXPECT_EQ(host::beep_count(), before + 1);
}

}  // namespace
