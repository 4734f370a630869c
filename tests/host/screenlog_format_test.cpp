// The headless screen log: snapshot numbering, only-when-changed, trimmed
// UTF-8 rows, and a snapshot before every wait for a key.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "host/testing.h"
#include "host/terminal/keyboard.h"
#include "host/terminal/screenlog.h"
#include "host/session.h"
#include "host/terminal/video.h"

namespace {

// A file that can't be opened reads as an empty string, the same as a log with nothing in it.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A blank row is just its newline. A snapshot has 25 rows, so the counts used in the tests must
// add up to that.
std::string blank_rows(int n) { return std::string(static_cast<size_t>(n), '\n'); }

class ScreenLog : public ::testing::Test {
 protected:
  void SetUp() override {
    host::start_for_tests("/tmp");
    const char* base = std::getenv("QD_TEST_TMP");
    std::string root = base && *base ? base : "/tmp";
    mkdir(root.c_str(), 0777);
    // The process id and the test's name keep tests that run side by side out of each other's
    // logs.
    path_ = root + "/screenlog_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".log";
    // The log is opened for appending, so a file left from an earlier run would spoil the exact
    // comparisons.
    unlink(path_.c_str());
    ASSERT_TRUE(host::open_screen_log(path_));
  }
  void TearDown() override {
    host::close_screen_log();
    unlink(path_.c_str());
  }
  // Writes one cell per byte, so s must be in the screen's code page and not UTF-8. Nothing here
  // wraps at the end of a row.
  static void text(int row, int col, const std::string& s, uint8_t attr = 7) {
    for (size_t i = 0; i < s.size(); ++i)
      host::write_cell(row, col + static_cast<int>(i), static_cast<uint8_t>(s[i]), attr);
  }
  std::string path_;
};

TEST_F(ScreenLog, SnapshotFormat) {
  text(0, 0, "Hello   ");
  // A box corner and a line in the last column; trailing blanks go.
  host::write_cell(2, 3, 201, 7);
  host::write_cell(2, 4, 205, 7);
  host::write_cell(24, 79, 187, 7);
  // Positions count from 0 here but from 1 in the log, so (4, 9) shows as row 5 col 10.
  host::set_cursor(4, 9);
  host::present();
  std::string expected = "#screen 1 row 5 col 10\nHello\n\n   ╔═\n" + blank_rows(21) +
                         std::string(79, ' ') + "╗\n";
  EXPECT_EQ(read_file(path_), expected);
}

TEST_F(ScreenLog, OnlyWhenChangedAndNumberedFromOne) {
  host::present();
  host::present();  // unchanged: nothing
  text(1, 0, "A");
  host::present();
  host::write_cell(1, 0, 'A', 0x70);  // attribute only: the text is the same
  host::present();
  host::set_cursor(1, 1);  // cursor moves: a new snapshot
  host::present();
  // Five calls to present() leave three snapshots, and the numbers have no gaps because unchanged
  // screens use none up.
  std::string log = read_file(path_);
  std::string first = "#screen 1 row 1 col 1\n" + blank_rows(25);
  std::string second = "#screen 2 row 1 col 1\n\nA\n" + blank_rows(23);
  std::string third = "#screen 3 row 2 col 2\n\nA\n" + blank_rows(23);
  EXPECT_EQ(log, first + second + third);
}

TEST_F(ScreenLog, EveryWaitForAKeyTakesASnapshotButPollsDoNot) {
  text(0, 0, "menu");
  EXPECT_FALSE(host::kb_hit());
  EXPECT_EQ(read_file(path_), "");
  unsigned char k = 'x';
  host::kb_push(&k, 1);
  // A key is already queued, so the read need not wait, and the snapshot is still taken.
  EXPECT_EQ(host::kb_read(), 'x');
  EXPECT_EQ(read_file(path_), "#screen 1 row 1 col 1\nmenu\n" + blank_rows(24));
  text(0, 0, "done");
  EXPECT_EQ(host::kb_read(), host::kKeyEnd);  // the wait at the end of input too
  EXPECT_NE(read_file(path_).find("#screen 2 row 1 col 1\ndone\n"), std::string::npos);
}

TEST_F(ScreenLog, AppendsAndCountsAgainPerRun) {
  host::present();
  host::close_screen_log();
  ASSERT_TRUE(host::open_screen_log(path_));
  host::present();
  std::string one = "#screen 1 row 1 col 1\n" + blank_rows(25);
  // Opening again restarts the numbers at 1 and forgets the last screen, so the same blank screen
  // is logged once more after the first.
  EXPECT_EQ(read_file(path_), one + one);
}

TEST(ScreenText, RowsAsUtf8) {
  host::start_for_tests("/tmp");
  host::write_cell(3, 0, 3, 7);    // heart
  host::write_cell(3, 1, 130, 7);  // e acute
  host::write_cell(3, 2, 0, 7);    // NUL shows as a blank
  host::write_cell(3, 3, 176, 7);  // light shade
  EXPECT_EQ(host::screen_row_utf8(3), "♥é ░");
  EXPECT_EQ(host::screen_row_utf8(4), "");
  // Rows run from 0 to 24; one past the end gives an empty string, just like a blank row.
  EXPECT_EQ(host::screen_row_utf8(25), "");
  host::reset_video();
}

TEST(ScreenBell, HeadlessBellIsCounted) {
  host::start_for_tests("/tmp");
  EXPECT_EQ(host::beep_count(), 0);
  host::beep();
  // Character 7 written to the terminal counts as a bell too, which makes two with the direct
  // call.
  host::tty_out(7);
  EXPECT_EQ(host::beep_count(), 2);
  host::reset_video();
  EXPECT_EQ(host::beep_count(), 0);
}

}  // namespace
