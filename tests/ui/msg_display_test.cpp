// Showing messages: at the cursor, on the message line with a wait for a
// key, "press any key", and the listing output routines.
#include <string>

#include "core/dbstat.h"
#include "host/testing.h"
#include "msg_fixture.h"
#include "shell/globals.h"
#include "storage/files/dbstate.h"
#include "ui/input/input.h"
#include "ui/messages/message.h"
#include "ui/messages/msgctl.h"
#include "ui/screen/screen.h"

namespace {

using msgtest::attr_at;
using msgtest::MsgFileSpec;
using msgtest::row_text;
using msgtest::row_trim;
using msgtest::UiTest;

// Rows and columns count from 1. Each test starts with the seven program messages below loaded
// beside the fixture's library and with attribute 0x17 in force, so expected attributes are worked
// out from 0x17 unless a call picks its own.
class MsgDisplay : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The tests name these texts by index: 1 switches to high intensity halfway, 2 places itself
    // and saves the cursor, 3 and 4 are 84 characters long without and with \Y, 5 and 7 hold
    // control characters, 6 takes slot 0.
    MsgFileSpec prg;
    prg.texts[1] = "Hello \\AHworld";
    prg.texts[2] = "\\R10\\C20at ten\\S twenty";
    prg.texts[3] = "\\C01" + std::string(84, 'x');
    prg.texts[4] = "\\Y\\C01" + std::string(84, 'y');
    prg.texts[5] = "\\R25\\C01one\ntwo";
    prg.texts[6] = "File \\V0 not found";
    prg.texts[7] = "ab\rc";
    load_both(library_spec(), prg);
    core::COLORS.attr = 0x17;
  }
  // Reads the position back through getcur, so it checks where the next write would go and not
  // just what is on the screen.
  void cursor_is(int row, int col) {
    int r = 0, c = 0;
    ui::getcur(r, c);
    EXPECT_EQ(r, row);
    EXPECT_EQ(c, col);
  }
};

TEST_F(MsgDisplay, ShowsAtTheCursorWithAttributes) {
  host::set_cursor_shape(6, 7);
  ui::setcur(4, 3);
  ui::msgshw(1);
  EXPECT_EQ(row_trim(4), "  Hello world");
  EXPECT_EQ(attr_at(4, 3), 0x17);
  // "Hello " fills columns 3 to 8, so the w stands at column 9. \AH adds the intensity bit: 0x17 |
  // 0x08 = 0x1F. Eleven characters from column 3 leave the cursor at 14.
  EXPECT_EQ(attr_at(4, 9), 0x1F);
  cursor_is(4, 14);
  uint8_t s = 0, e = 0;
  host::get_cursor_shape(&s, &e);
  EXPECT_EQ(s, 6);  // shape restored after the hidden write
  EXPECT_EQ(e, 7);
}

TEST_F(MsgDisplay, PositionEscapesAndSavedCursor) {
  ui::setcur(1, 1);
  ui::msgshw(2);
  // Index 19 is column 20. The six characters of "at ten" end at column 25 and \S saves 26, so the
  // cursor returns there although " twenty" is still written after it.
  EXPECT_EQ(row_text(10).substr(19, 16), "at ten twenty   ");
  cursor_is(10, 26);
}

TEST_F(MsgDisplay, CutAtColumn80UnlessWrapping) {
  ui::setcur(6, 1);
  ui::msgshw(3);
  // 84 characters from column 1 are four too many. Without \Y they are dropped and the cursor
  // rests at column 80; message 4 has \Y, so its last four go to the next row and the cursor ends
  // at column 5.
  EXPECT_EQ(row_text(6), std::string(80, 'x'));
  EXPECT_EQ(row_trim(7), "");
  cursor_is(6, 80);
  ui::setcur(8, 1);
  ui::msgshw(4);
  EXPECT_EQ(row_text(8), std::string(80, 'y'));
  EXPECT_EQ(row_trim(9), "yyyy");
  cursor_is(9, 5);
}

TEST_F(MsgDisplay, LineFeedOnRow25Scrolls) {
  ui::setcur(24, 1);
  ui::wrtext("above", 5);
  // The message begins on row 25. Its line feed moves the screen up one row, taking "above" from
  // 24 to 23 and "one" to 24. The column is kept, so "two" starts at column 4 and ends with the
  // cursor at 7.
  ui::msgshw(5);
  EXPECT_EQ(row_trim(23), "above");
  EXPECT_EQ(row_trim(24), "one");
  EXPECT_EQ(row_trim(25), "   two");
  cursor_is(25, 7);
}

TEST_F(MsgDisplay, CarriageReturnGoesBackToColumn1) {
  ui::setcur(3, 10);
  ui::msgshw(7);
  // "ab" lands in columns 10 and 11, then the carriage return puts c in column 1 of the same row
  // without erasing anything.
  EXPECT_EQ(row_trim(3), "c        ab");
  cursor_is(3, 2);
}

TEST_F(MsgDisplay, AllWriteMethodsShowTheSame) {
  // 80 x 25 cells of two bytes, character and attribute, make 4000 bytes. Method 2 has to stay
  // first in the list, because its pass fills the reference that the other two are compared with.
  uint8_t first[4000];
  for (int16_t method : {2, 0, 1}) {
    host::reset_video();
    core::COLORS.method = method;
    ui::setcur(4, 3);
    ui::msgshw(1);
    ui::msgshw(4);
    uint8_t now[4000];
    ui::savscr(now);
    if (method == 2) std::memcpy(first, now, sizeof now);
    else EXPECT_EQ(0, std::memcmp(first, now, sizeof now)) << "method " << method;
  }
}

TEST_F(MsgDisplay, MissingMessageShowsNothing) {
  ui::setcur(5, 5);
  // The program texts end at 7, so 99 and 1999 lie past them; 2999 belongs to the library range,
  // which starts at 2000. None of the three may move the cursor.
  ui::msgshw(99);
  ui::msgshw(1999);
  ui::msgshw(2999);
  EXPECT_EQ(row_trim(5), "");
  cursor_is(5, 5);
}

TEST_F(MsgDisplay, ErrorMessageFlow) {
  // Stands in for the key-prompt line, which must be back on row 24 once the message is gone.
  ui::SCRTXT.lines[0][0] = 'K';
  ui::SCRTXT.lines[0][1] = 'P';
  ui::setcur(12, 30);
  ui::wrtext("work", 4);
  // Back to the start of "work", so the last check proves that errmsg restores the caller's cursor
  // and not the position after its own writes.
  ui::setcur(12, 30);
  ui::msgvar_text(0, "SALES", 5, 6);
  start_log();
  int beeps = host::beep_count();
  // Queued before the call because errmsg waits for a key; with an empty queue the wait ends the
  // input and throws.
  msgtest::push_keys("k");
  ui::errmsg(6);

  // The screen as it stood during the wait, since both message rows are changed again before
  // errmsg returns. Rows are indexed by screen row, hence 26 entries for 25 rows.
  msgtest::Snapshot s = last_wait();
  ASSERT_EQ(s.rows.size(), 26u);
  EXPECT_EQ(s.rows[1], "File SALES not found");
  EXPECT_EQ(s.rows[24], "Press any key");
  EXPECT_EQ(s.row, 1);  // the cursor back after the first message
  // "File SALES not found" has 20 characters, so the cursor follows at column 21.
  EXPECT_EQ(s.col, 21);
  EXPECT_EQ(s.rows[12], std::string(29, ' ') + "work");

  EXPECT_EQ(host::kb_peek(), -1);  // the key was taken
  EXPECT_EQ(host::beep_count(), beeps + 1);
  EXPECT_EQ(ui::SCRTXT.msg_used, 1);
  EXPECT_EQ(row_trim(1), "");
  EXPECT_EQ(row_trim(24), "KP");  // the key-prompt line again
  EXPECT_EQ(attr_at(24, 1), ui::msgclr(24));
  EXPECT_EQ(core::COLORS.attr, 0x17);
  cursor_is(12, 30);
}

TEST_F(MsgDisplay, ErrorMessageUsesTheRowAttributes) {
  // The snapshot holds no attributes, so look while the key is read: the
  // queue is empty and the wait ends the input, which unwinds to the menu.
  ui::setcur(12, 30);
  bool unwound = false;
  try {
    ui::errmsg(1);
  } catch (...) {
    unwound = true;
  }
  ASSERT_TRUE(unwound);
  EXPECT_EQ(row_trim(1), "Hello world");
  EXPECT_EQ(attr_at(1, 1), 0x1C);
  // 0x1C already contains the 0x08 bit, so \AH changes nothing here and both halves of the text
  // look the same.
  EXPECT_EQ(attr_at(1, 7), 0x1C | 0x08);
  EXPECT_EQ(row_trim(24), "Press any key");
  EXPECT_EQ(attr_at(24, 1), 0x1C);  // red on blue would be too dark
  // The caller's attribute is back even though errmsg was left by an exception.
  EXPECT_EQ(core::COLORS.attr, 0x17);
}

TEST_F(MsgDisplay, ErrorMessagesSwitchedOff) {
  storage::DBSTATE.msg_switch = 0;
  msgtest::push_keys("k");
  int beeps = host::beep_count();
  ui::errmsg(1);
  // Switched off, the call still sets msg_used, but it neither writes, beeps nor takes the key.
  EXPECT_EQ(ui::SCRTXT.msg_used, 1);
  EXPECT_EQ(row_trim(1), "");
  EXPECT_EQ(host::kb_peek(), 'k');
  EXPECT_EQ(host::beep_count(), beeps);
}

TEST_F(MsgDisplay, AnyKeyAtTheCursorOrOnTheNextRow) {
  start_log();
  ui::setcur(5, 10);
  ui::wrtext("before", 6);
  msgtest::push_keys("k");
  ui::anykey();
  msgtest::Snapshot s = last_wait();
  EXPECT_EQ(s.rows[5], "         beforePress any key");
  EXPECT_EQ(host::kb_peek(), -1);
  // The whole row goes, including the "before" that the caller wrote there.
  EXPECT_EQ(row_trim(5), "");  // the row used is cleared

  ui::setcur(7, 70);  // 13 characters do not fit before column 80
  msgtest::push_keys("k");
  ui::anykey();
  s = last_wait();
  EXPECT_EQ(s.rows[7], "");
  EXPECT_EQ(s.rows[8], "Press any key");
  EXPECT_EQ(row_trim(8), "");
}

// "Press any key" (13 characters) stays on the row when it ends before
// column 80, and goes to column 1 of the next row otherwise; on row 25 the
// next row is made by scrolling.
TEST_F(MsgDisplay, AnyKeyFitsBeforeColumn80) {
  struct Case {
    int row, col;
    int shown_row, shown_col;
  };
  // From column 67 the 13 characters end at 79 and stay; from 68 they would end at 80 and move to
  // the next row. On row 25 the prompt shows on row 25 again, at column 1.
  const Case cases[] = {{5, 1, 5, 1}, {5, 67, 5, 67}, {5, 68, 6, 1}, {25, 70, 25, 1}};
  start_log();
  for (const Case& c : cases) {
    host::reset_video();
    ui::setcur(c.row, c.col);
    msgtest::push_keys("k");
    ui::anykey();
    msgtest::Snapshot s = last_wait();
    ASSERT_EQ(s.rows.size(), 26u);
    EXPECT_EQ(s.rows[static_cast<size_t>(c.shown_row)],
              std::string(static_cast<size_t>(c.shown_col - 1), ' ') + "Press any key")
        << c.row << "," << c.col;
    EXPECT_EQ(host::kb_peek(), -1);
    EXPECT_EQ(row_trim(c.shown_row), "") << c.row << "," << c.col;
  }
}

TEST_F(MsgDisplay, ContinueAnswers) {
  struct Case {
    std::string keys;
    int answer;
  };
  // Escape answers 0, the other two keys 1. The answer starts at -1 below, so a call that fails to
  // set it is noticed.
  const Case cases[] = {{"\x1b", 0}, {"x", 1}, {"\r", 1}};
  int row = 3;
  for (const auto& c : cases) {
    ui::setcur(row, 1);
    msgtest::push_keys(c.keys);
    int answer = -1;
    ui::rmcont(answer);
    EXPECT_EQ(answer, c.answer) << c.keys;
    EXPECT_EQ(row_trim(row), "More?");
    // The prompt stays on its row and the cursor moves to the start of the next, which is where
    // the next case asks.
    cursor_is(row + 1, 1);
    ++row;
  }
}

TEST_F(MsgDisplay, ListingOutput) {
  ui::setcur(25, 1);
  ui::kelout("line one", 8);
  // On row 25 the line end scrolls, which lifts "line one" to row 24 and frees row 25 for the
  // second line.
  ui::rmcrlf();
  ui::kelout("line two", 8);
  EXPECT_EQ(row_trim(24), "line one");
  EXPECT_EQ(row_trim(25), "line two");
  // From column 78 there is room for three characters, so the row ends in "abc".
  ui::setcur(3, 78);
  ui::kelout("abcdef", 6);
  EXPECT_EQ(row_text(3).substr(77), "abc");
}

TEST_F(MsgDisplay, StartUpPairOnTheMessageLine) {
  start_log();
  ui::setcur(9, 9);
  msgtest::push_keys("k");
  ui::errmsg2(2010, 2035);
  // The two texts share row 1 with one blank between them, and a single key ends the wait.
  EXPECT_EQ(last_wait().rows[1], "Press any key Press a key to end");
  EXPECT_EQ(row_trim(1), "");
  cursor_is(9, 9);
}

}  // namespace
