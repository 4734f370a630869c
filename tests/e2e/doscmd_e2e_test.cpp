// The DOS file commands through the headless program: main-menu choice 3
// on a scratch drive D:, each command's effect on the disk and screens, and
// a recorded keystroke file played back to the same screens.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e_util.h"
#include "support/qdrun.h"

namespace {

using qdtest::RunOptions;
using qdtest::RunResult;

const std::string kEsc = "\x1b";
// Esc on the main menu moves to Exit, Enter takes it.
const std::string kQuit = kEsc + kEsc + kEsc + "\r";

class DosE2E : public ::testing::Test {
 protected:
  RunResult run(const std::string& input, std::vector<std::string> extra = {}) {
    return e2e::run_with_drive_d(scratch.path(), input, extra);
  }
  std::string file(const std::string& n) { return qdtest::read_file(scratch.file(n)); }
  bool exists(const std::string& n) { return std::filesystem::exists(scratch.file(n)); }
  qdtest::TempDir scratch;
};

TEST_F(DosE2E, CopyRenameAndDeleteOnTheScratchDrive) {
  qdtest::write_file(scratch.file("ALPHA.TXT"), "alpha\r\n");
  RunResult r = run("3\r1\r1\rD:\\ALPHA.TXT\rD:\\B*.TXT\r " + kEsc + kQuit);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(file("BLPHA.TXT"), "alpha\r\n");
  EXPECT_TRUE(r.any_contains("Copying D:\\ALPHA.TXT to D:\\BLPHA.TXT"));

  r = run("3\r1\r2\rD:\\BLPHA.TXT\rGAMMA.TXT\r " + kEsc + kQuit);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_TRUE(exists("GAMMA.TXT"));
  EXPECT_FALSE(exists("BLPHA.TXT"));

  r = run("3\r1\r3\rD:\\GAMMA.TXT\r " + kEsc + kQuit);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_FALSE(exists("GAMMA.TXT"));
  EXPECT_TRUE(r.any_contains("Deleted D:\\GAMMA.TXT"));
}

TEST_F(DosE2E, TypeAndListTheScratchDrive) {
  qdtest::write_file(scratch.file("NOTE.TXT"), "first line\r\nsecond line\r\n");
  RunResult r = run("3\r1\r4\rD:\\NOTE.TXT\r " + kEsc + kQuit);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_TRUE(r.any_contains("second line"));
  r = run("3\r2\r2\rD:\\\r " + kEsc + kQuit);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_TRUE(r.any_contains("NOTE     TXT       25"));
  EXPECT_TRUE(r.any_contains("Directory of D:\\"));
}

TEST_F(DosE2E, DrivesAndDirectories) {
  RunResult r = run("3\r2\r3\rD:\\NEWDIR\r " + kEsc + "3\r1\rQ:\r " + kEsc + kQuit);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_TRUE(std::filesystem::is_directory(scratch.file("NEWDIR")));
  EXPECT_TRUE(r.any_contains(e2e::msg(2073)));
}

TEST_F(DosE2E, ARecordedKeystrokeFilePlaysBackToTheSameScreens) {
  qdtest::write_file(scratch.file("NOTE.TXT"), "played text\r\n");
  const std::string record = qdtest::ext_key(90);  // Shift-F7
  // "~" (recorded, not acted on) makes playback wait there for a key, so
  // the played-back screen is logged at the same point.
  const std::string work = "3\r1\r4\rD:\\NOTE.TXT\r~ " + kEsc + kEsc;
  // Recording runs to the end: Exit flushes and closes the file.
  RunResult first = run(record + "D:\\REC.KEY\r" + work + kQuit);
  EXPECT_EQ(first.exit_status, 0);
  ASSERT_TRUE(exists("REC.KEY"));
  std::string rec = file("REC.KEY");
  ASSERT_FALSE(rec.empty());
  EXPECT_EQ(rec.back(), '\x1a');
  EXPECT_EQ(rec, work + kQuit + "\x1a");

  // Played back; the one key typed answers the "~" wait.
  RunResult second = run(" ", {"D:\\REC.KEY"});
  EXPECT_EQ(second.exit_status, 0);
  const qdtest::Snapshot* a = first.first_with("played text");
  const qdtest::Snapshot* b = second.first_with("played text");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // The same screen, but for the sign at the end of the status line that
  // keystrokes are being recorded.
  ASSERT_EQ(a->rows.size(), 25u);
  ASSERT_EQ(b->rows.size(), 25u);
  EXPECT_EQ(std::vector<std::string>(a->rows.begin(), a->rows.begin() + 24),
            std::vector<std::string>(b->rows.begin(), b->rows.begin() + 24));
  const std::string sign = e2e::msg(401);
  ASSERT_FALSE(sign.empty());
  EXPECT_EQ(a->rows[24].substr(a->rows[24].size() - sign.size()), sign);
  EXPECT_EQ(b->rows[24].find(sign), std::string::npos);
  EXPECT_EQ(a->row, b->row);
  EXPECT_EQ(a->col, b->col);
}

}  // namespace
