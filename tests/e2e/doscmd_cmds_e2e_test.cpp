// Every DOS file command through the headless program on a scratch drive
// D:, with the edge cases a user meets: copies into a directory, onto
// itself, to a device and with templates, the date and time kept, renames
// and deletes that are refused, a directory's files deleted after the
// confirmation, the listing line and its paging, directories, drives, disk
// information and the diagnostic words.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <ctime>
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
// Main menu -> DOS functions -> a sub-menu -> an item.
const std::string kCopy = "3\r1\r1\r";
const std::string kRename = "3\r1\r2\r";
const std::string kDelete = "3\r1\r3\r";
const std::string kType = "3\r1\r4\r";
const std::string kChdir = "3\r2\r1\r";
const std::string kList = "3\r2\r2\r";
const std::string kMkdir = "3\r2\r3\r";
const std::string kRmdir = "3\r2\r4\r";
const std::string kDrive = "3\r3\r1\r";
const std::string kDisk = "3\r3\r2\r";
// Back from a sub-menu to the main menu.
const std::string kBack = kEsc + kEsc;

class DosCmdE2E : public ::testing::Test {
 protected:
  RunResult run(const std::string& input) {
    RunResult r = e2e::run_with_drive_d(scratch.path(), input + kQuit);
    EXPECT_EQ(r.exit_status, 0) << "the keys did not lead back to Exit";
    return r;
  }
  std::string path(const std::string& n) const { return scratch.file(n); }
  std::string file(const std::string& n) const { return qdtest::read_file(path(n)); }
  void write(const std::string& n, const std::string& bytes) const {
    std::filesystem::create_directories(std::filesystem::path(path(n)).parent_path());
    qdtest::write_file(path(n), bytes);
  }
  bool exists(const std::string& n) const { return std::filesystem::exists(path(n)); }
  // Local y-m-d h:m, seconds 0.
  void stamp(const std::string& n, int y, int mo, int d, int h, int mi) const {
    qdtest::set_mtime(path(n), y, mo, d, h, mi);
  }
  time_t mtime(const std::string& n) const {
    struct stat st {};
    if (::stat(path(n).c_str(), &st) != 0) return 0;
    return st.st_mtime;
  }
  // The message line of some screen starts with the message's text.
  static bool shown(const RunResult& r, int number) {
    const std::string m = e2e::msg(number);
    for (const auto& s : r.screens)
      if (!s.rows.empty() && s.rows[0].rfind(m, 0) == 0) return true;
    return false;
  }
  qdtest::TempDir scratch;
};

// --- Copy ----------------------------------------------------------------

TEST_F(DosCmdE2E, CopyIntoADirectoryKeepsTheNamesAndTheDateAndTime) {
  write("ALPHA.TXT", "alpha\r\n");
  write("BETA.TXT", "beta\r\n");
  write("GAMMA.DOC", "not copied");
  std::filesystem::create_directories(path("SUB"));
  stamp("ALPHA.TXT", 1992, 3, 3, 14, 4);
  stamp("BETA.TXT", 2026, 1, 2, 9, 30);
  RunResult r = run(kCopy + "D:\\*.TXT\rD:\\SUB\r " + kBack);
  EXPECT_EQ(file("SUB/ALPHA.TXT"), "alpha\r\n");
  EXPECT_EQ(file("SUB/BETA.TXT"), "beta\r\n");
  EXPECT_FALSE(exists("SUB/GAMMA.DOC"));
  EXPECT_EQ(mtime("SUB/ALPHA.TXT"), mtime("ALPHA.TXT"));
  EXPECT_EQ(mtime("SUB/BETA.TXT"), mtime("BETA.TXT"));
  EXPECT_TRUE(r.any_contains("Copying D:\\ALPHA.TXT to D:\\SUB\\ALPHA.TXT"));
  EXPECT_TRUE(r.any_contains("Copying D:\\BETA.TXT to D:\\SUB\\BETA.TXT"));
}

TEST_F(DosCmdE2E, CopyWithOnlyASourceGoesToTheCurrentDirectory) {
  write("SUB/NOTE.TXT", "note");
  write("HERE.TXT", "here");
  // D: becomes the current drive; a copy with no target lands in D:\.
  RunResult r = run(kDrive + "D:\r " + kEsc + "1\r1\rD:\\SUB\\NOTE.TXT\r\r " +
                    "1\rHERE.TXT\r\r " + kBack);
  EXPECT_EQ(file("NOTE.TXT"), "note");
  // A source in the current directory is the same file.
  EXPECT_TRUE(shown(r, 2088));
  EXPECT_EQ(file("HERE.TXT"), "here");
}

TEST_F(DosCmdE2E, CopyToADeviceWritesItWithoutMakingAFile) {
  write("SHOW.TXT", "shown on the console\r\n");
  RunResult r = run(kCopy + "D:\\SHOW.TXT\rCON\r " + kBack);
  EXPECT_TRUE(r.any_contains("shown on the console"));
  EXPECT_FALSE(exists("CON"));
  EXPECT_FALSE(shown(r, 2087));
}

TEST_F(DosCmdE2E, CopyRefusalsLeaveTheDiskAlone) {
  write("A.TXT", "a");
  write("B.TXT", "b");
  write("LETTER10.DOC", "letter");
  // Several sources, one target name: 2079 before anything is touched.
  RunResult r = run(kCopy + "D:\\*.TXT\rD:\\NEW.TXT\r " + "1\rD:\\LETTER10.DOCX\rD:\\X.DOC\r " +
                    "1\rD:\\NONE.TXT\rD:\\Y.TXT\r " + kBack);
  EXPECT_TRUE(shown(r, 2079));
  EXPECT_FALSE(exists("NEW.TXT"));
  // A name DOS would only partly take is refused, not read as LETTER10.DOC.
  EXPECT_TRUE(shown(r, 2045));
  EXPECT_FALSE(exists("X.DOC"));
  EXPECT_TRUE(shown(r, 2077));
  EXPECT_FALSE(exists("Y.TXT"));
}

// --- Rename and delete ---------------------------------------------------

TEST_F(DosCmdE2E, RenameStaysInItsDirectoryAndNeverReplaces) {
  write("OLD.TXT", "old");
  write("KEEP.TXT", "keep");
  std::filesystem::create_directories(path("SUB"));
  RunResult r = run(kRename + "D:\\OLD.TXT\rSUB\\OLD.TXT\r " + "2\rD:\\OLD.TXT\rKEEP.TXT\r " +
                    "2\rD:\\*.TXT\rNEW.TXT\r " + kBack);
  EXPECT_TRUE(shown(r, 2045));   // a directory in the new name
  EXPECT_TRUE(r.any_contains(e2e::msg_prefix(2263)));  // the new name exists
  EXPECT_TRUE(shown(r, 2079));
  EXPECT_EQ(file("OLD.TXT"), "old");
  EXPECT_EQ(file("KEEP.TXT"), "keep");
  EXPECT_FALSE(exists("SUB/OLD.TXT"));
}

TEST_F(DosCmdE2E, RenameWithTemplatesRenamesEveryMatch) {
  write("JAN.TXT", "1");
  write("FEB.TXT", "2");
  RunResult r = run(kRename + "D:\\*.TXT\r*.BAK\r " + kBack);
  EXPECT_EQ(file("JAN.BAK"), "1");
  EXPECT_EQ(file("FEB.BAK"), "2");
  EXPECT_FALSE(exists("JAN.TXT"));
  EXPECT_TRUE(r.any_contains("Renamed D:\\JAN.TXT to D:\\JAN.BAK"));
}

TEST_F(DosCmdE2E, DeletingADirectoryTakesItsOrdinaryFilesAfterTheConfirmation) {
  write("SUB/A.TXT", "a");
  write("SUB/B.DOC", "b");
  write("SUB/RO.TXT", "r");
  ::chmod(path("SUB/RO.TXT").c_str(), 0444);
  // Esc at the confirmation deletes nothing.
  RunResult r = run(kDelete + "D:\\SUB\r" + kEsc + " " + kBack);
  EXPECT_TRUE(r.any_contains(e2e::msg(2074)));
  EXPECT_TRUE(exists("SUB/A.TXT"));
  EXPECT_TRUE(exists("SUB/B.DOC"));

  r = run(kDelete + "D:\\SUB\r\r " + kBack);
  EXPECT_FALSE(exists("SUB/A.TXT"));
  EXPECT_FALSE(exists("SUB/B.DOC"));
  EXPECT_TRUE(exists("SUB/RO.TXT"));  // read-only stays
  EXPECT_TRUE(std::filesystem::is_directory(path("SUB")));
  EXPECT_TRUE(r.any_contains("Deleted D:\\SUB\\A.TXT"));
  EXPECT_TRUE(r.any_contains("Deleted D:\\SUB\\B.DOC"));
  // The read-only file is named and counted, not passed over in silence.
  EXPECT_TRUE(r.any_contains("Kept D:\\SUB\\RO.TXT (read-only)"));
  EXPECT_TRUE(r.any_contains("1 read-only file(s) were not deleted."));
  ::chmod(path("SUB/RO.TXT").c_str(), 0644);
}

TEST_F(DosCmdE2E, DeletingReadOnlyFilesSaysWhyTheyStay) {
  write("RO.TXT", "r");
  write("R1.DOC", "1");
  write("R2.DOC", "2");
  write("OK.DOC", "ok");
  for (const char* n : {"RO.TXT", "R1.DOC", "R2.DOC"}) ::chmod(path(n).c_str(), 0444);
  RunResult r = run(kDelete + "D:\\RO.TXT\r " + "3\rD:\\*.DOC\r " + kBack);
  EXPECT_TRUE(r.any_contains("D:\\RO.TXT is read-only, so it was not deleted."));
  EXPECT_FALSE(shown(r, 2077));
  EXPECT_TRUE(r.any_contains("2 read-only file(s) were not deleted."));
  EXPECT_TRUE(exists("RO.TXT"));
  EXPECT_TRUE(exists("R1.DOC"));
  EXPECT_TRUE(exists("R2.DOC"));
  EXPECT_FALSE(exists("OK.DOC"));
  for (const char* n : {"RO.TXT", "R1.DOC", "R2.DOC"}) ::chmod(path(n).c_str(), 0644);
}

TEST_F(DosCmdE2E, RenameGivesADirectoryItsNewNameButWildcardsPassItBy) {
  write("OLDDIR/IN.TXT", "in");
  write("ODD.TXT", "odd");
  RunResult r = run(kRename + "D:\\OLDDIR\rNEWDIR\r " + "2\rD:\\O*.*\r*.BAK\r " + kBack);
  EXPECT_EQ(file("NEWDIR/IN.TXT"), "in");
  EXPECT_FALSE(exists("OLDDIR"));
  EXPECT_TRUE(r.any_contains("Renamed D:\\OLDDIR to D:\\NEWDIR"));
  EXPECT_EQ(file("ODD.BAK"), "odd");
  EXPECT_FALSE(exists("NEWDIR.BAK"));
}

TEST_F(DosCmdE2E, RenameOfOnlyHiddenEntriesSaysNothingMatched) {
  write(".SECRET.TXT", "hidden");
  RunResult r = run(kRename + "D:\\SECRET.TXT\rOPEN.TXT\r " + kBack);
  EXPECT_TRUE(shown(r, 2077));
  EXPECT_TRUE(exists(".SECRET.TXT"));
}

TEST_F(DosCmdE2E, NamesInMessagesHaveOneForm) {
  write("DFILE.TXT", "d");
  std::filesystem::create_directories(path("SUB"));
  // A lower-case drive, a directory relative to the drive's current one,
  // and "." and ".." all come out as the full upper-case path.
  RunResult r = run(kCopy + "d:\\dfile.txt\rd:sub\\x.txt\r " +
                    "1\rd:\\sub\\..\\.\\dfile.txt\rd:\\sub\\y.txt\r " + kBack);
  EXPECT_TRUE(r.any_contains("Copying D:\\DFILE.TXT to D:\\SUB\\X.TXT"));
  EXPECT_TRUE(r.any_contains("Copying D:\\DFILE.TXT to D:\\SUB\\Y.TXT"));
  EXPECT_EQ(file("SUB/X.TXT"), "d");
  EXPECT_EQ(file("SUB/Y.TXT"), "d");
}

TEST_F(DosCmdE2E, ANameWithAGapIsRefusedWithItsOwnMessage) {
  write("ABCDEFG", "x");
  write("AB CD", "y");
  const std::string left = qdtest::ext_key(75);
  // Backspace after moving left blanks a character inside the name.
  RunResult r = run(kDelete + "D:\\ABCDEFG" + left + left + "\x08\r " + kBack);
  EXPECT_TRUE(shown(r, 2296));
  EXPECT_FALSE(shown(r, 2045));
  EXPECT_TRUE(exists("ABCDEFG"));
}

TEST_F(DosCmdE2E, CtrlXGivesBackTheEmptyFieldEvenAfterHelp) {
  write("X.TXT", "x");
  write("X.TXTFGH", "not this one");
  // Typed, help on F10 (Esc closes it), more typed, Ctrl-X: the field is
  // empty again, as it was when the prompt came up.
  RunResult r = run(kDelete + "ABCDEFGH" + qdtest::ext_key(qdtest::kScanF10) + kEsc + "WXY\x18" +
                    "D:\\X.TXT\r " + kBack);
  EXPECT_FALSE(exists("X.TXT"));
  EXPECT_TRUE(exists("X.TXTFGH"));
  EXPECT_TRUE(r.any_contains("Deleted D:\\X.TXT"));
}

TEST_F(DosCmdE2E, TheSystemFilesDriveIsReadOnly) {
  const std::string help = qdtest::read_file(qdtest::sysfiles_dir() + "/QDDEFINE.HLP");
  ASSERT_FALSE(help.empty());
  write("NEW.HLP", "not help");
  // Each refusal shows its message and then the access-denied note.
  RunResult r = run(kDelete + "Z:\\QDDEFINE.HLP\r " + "1\rD:\\NEW.HLP\rZ:\\QDDEFINE.HLP\r  " +
                    "2\rZ:\\QDDEFINE.HLP\rOLD.HLP\r  " + kEsc + "2\r3\rZ:\\NEWDIR\r  " + kBack);
  EXPECT_TRUE(r.any_contains("Z:\\QDDEFINE.HLP is read-only, so it was not deleted."));
  EXPECT_TRUE(shown(r, 2086));
  EXPECT_TRUE(r.any_contains(e2e::msg_prefix(2263)));
  EXPECT_TRUE(shown(r, 2269));
  int notes = 0;
  std::string last;
  for (const auto& s : r.screens) {
    if (!s.rows.empty() && s.rows[0] != last && s.rows[0].rfind("Access denied: drive Z:", 0) == 0)
      ++notes;
    last = s.rows.empty() ? "" : s.rows[0];
  }
  EXPECT_EQ(notes, 3);  // after the copy, the rename and the new directory
  EXPECT_EQ(qdtest::read_file(qdtest::sysfiles_dir() + "/QDDEFINE.HLP"), help);
  EXPECT_FALSE(std::filesystem::exists(qdtest::sysfiles_dir() + "/OLD.HLP"));
  EXPECT_FALSE(std::filesystem::exists(qdtest::sysfiles_dir() + "/NEWDIR"));
}

// --- Type and the listing ------------------------------------------------

TEST_F(DosCmdE2E, TypePagesAfterTwentyLinesAndStopsAtTheEndOfFileByte) {
  std::string text;
  for (int i = 1; i <= 22; ++i) text += "line " + std::to_string(i) + "   \r\n";
  text += "\x1a" "after the end\r\n";
  write("LONG.TXT", text);
  RunResult r = run(kType + "D:\\LONG.TXT\r" + kEsc + " " + "4\rD:\\LONG.TXT\r  " + kBack);
  const qdtest::Snapshot* pause = r.first_with(e2e::msg(2102));
  ASSERT_NE(pause, nullptr);
  EXPECT_TRUE(pause->contains("line 20"));
  EXPECT_FALSE(pause->contains("line 21"));
  // Esc at the pause ended the first showing; the second one goes on.
  EXPECT_TRUE(r.any_contains("line 22"));
  EXPECT_FALSE(r.any_contains("after the end"));
}

TEST_F(DosCmdE2E, TypeShowsOneFileAndExpandsTabs) {
  write("TABS.TXT", "a\tb\r\nabcdefgh\tx\r\n\t\tend\r\n");
  write("SUB/IN.TXT", "in");
  RunResult r = run(kType + "D:\\TABS.TXT\r " + "4\rD:\\*.TXT\r " + "4\rD:\\SUB\r " + kBack);
  EXPECT_TRUE(r.any_contains("a       b"));
  EXPECT_TRUE(r.any_contains("abcdefgh        x"));
  EXPECT_TRUE(r.any_contains("                end"));
  EXPECT_TRUE(shown(r, 2293));
  EXPECT_TRUE(r.any_contains("D:\\SUB is a directory; please name a file in it."));
  EXPECT_FALSE(shown(r, 2077));
}

// Console input ends on F6, Ctrl-Z or Ctrl-D, as typed keys.
TEST_F(DosCmdE2E, CopyFromTheConsoleEndsOnTheEndOfInputKeys) {
  struct Case {
    const char* what;
    std::string end_key;
  } cases[] = {
      {"F6", qdtest::ext_key(64)},
      {"Ctrl-Z", "\x1a"},
      {"Ctrl-D", "\x04"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(path("TYPED.TXT"));
    RunResult r = run(kCopy + "CON\rD:\\TYPED.TXT\r" + "hello\rmore" + c.end_key + " " + kBack);
    EXPECT_EQ(file("TYPED.TXT"), "hello\r\nmore\x1a");
    EXPECT_TRUE(r.any_contains("more^Z"));
  }
}

TEST_F(DosCmdE2E, ShowTheConsoleEndsOnF6) {
  RunResult r = run(kType + "CON\r" + "echoed line\r" + qdtest::ext_key(64) + " " + kBack);
  const qdtest::Snapshot* end = r.first_with("^Z");
  ASSERT_NE(end, nullptr);
  int shows = 0;
  for (const auto& row : end->rows)
    if (row == "echoed line") ++shows;
  EXPECT_EQ(shows, 2);  // as typed, and as shown back
}

TEST_F(DosCmdE2E, ListingLinesAndPagingAtEighteen) {
  for (int i = 1; i <= 20; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%02d.TXT", i);
    write(name, std::string(static_cast<size_t>(i), 'x'));
    stamp(name, 2026, 1, 5, 10, 0);
  }
  stamp("F01.TXT", 1992, 3, 3, 14, 5);
  stamp("F02.TXT", 2026, 11, 30, 0, 7);
  write("NOEXT", "12345");
  stamp("NOEXT", 2001, 12, 9, 12, 0);
  std::filesystem::create_directories(path("DIRA"));
  stamp("DIRA", 2003, 4, 5, 6, 7);
  RunResult r = run(kList + "D:\\\r  " + kBack);
  EXPECT_TRUE(r.any_contains("F01      TXT        1   3-03-92   2:05p"));
  EXPECT_TRUE(r.any_contains("F02      TXT        2  11-30-26  12:07a"));
  EXPECT_TRUE(r.any_contains("NOEXT               5  12-09-01  12:00p"));
  EXPECT_TRUE(r.any_contains("DIRA         <DIR>      4-05-03   6:07a"));
  const qdtest::Snapshot* pause = r.first_with(e2e::msg(2102));
  ASSERT_NE(pause, nullptr);
  // Eighteen entries before the continue prompt.
  int entries = 0;
  for (const auto& row : pause->rows)
    if (row.find("TXT ") != std::string::npos || row.find("<DIR>") != std::string::npos ||
        row.rfind("NOEXT", 0) == 0)
      ++entries;
  EXPECT_EQ(entries, 18);
  // The totals stay readable above the key press: 22 entries.
  const qdtest::Snapshot* end = r.first_with("file(s)");
  ASSERT_NE(end, nullptr);
  EXPECT_TRUE(end->contains("22 file(s)"));
  EXPECT_TRUE(end->contains(e2e::msg(2010)) || end->contains("Press any key"));
}

// The totals come up above the key press, the sub-menu box stays where it
// is, and the key-prompt line offers nothing while "press any key" waits.
TEST_F(DosCmdE2E, AShortListingKeepsTheMenuBoxInPlace) {
  for (const char* n : {"A.TXT", "B.TXT", "C.TXT", "D.TXT", "E.TXT"}) write(n, "x");
  RunResult r = run(kList + "D:\\\r " + kBack);
  const qdtest::Snapshot* wait = r.first_with("5 file(s)");
  ASSERT_NE(wait, nullptr);
  EXPECT_TRUE(wait->contains(e2e::msg(2010)));
  EXPECT_EQ(wait->rows[1].rfind("╔", 0), 0u) << wait->joined();
  EXPECT_NE(wait->rows[1].find(e2e::msg(2242)), std::string::npos) << wait->joined();
  const int totals = wait->find_row("5 file(s)");
  EXPECT_GE(totals, 12);
  EXPECT_LE(totals, 22);
  EXPECT_EQ(wait->rows[23], "") << "the key-prompt line still offers keys";
  EXPECT_TRUE(wait->contains("Directory of D:\\"));
}

TEST_F(DosCmdE2E, ListingOfASubdirectoryAndOfNothing) {
  write("SUB/INSIDE.TXT", "in");
  RunResult r = run(kList + "D:\\SUB\r " + "2\rD:\\*.XYZ\r " + kBack);
  EXPECT_TRUE(r.any_contains("Directory of D:\\SUB"));
  EXPECT_TRUE(r.any_contains("INSIDE   TXT        2"));
  EXPECT_TRUE(r.any_contains(e2e::msg(2255)));
}

// --- Directories -----------------------------------------------------------

TEST_F(DosCmdE2E, MakeChangeShowAndRemoveDirectories) {
  write("FULL/KEEP.TXT", "k");
  RunResult r = run(kMkdir + "D:\\WORK\r " + "1\rD:\\WORK\r " + "1\rD:\r " +
                    "4\rD:\\WORK\r " +   // the current directory of D: stays
                    "4\rD:\\FULL\r " +   // not empty
                    "1\rD:\\\r " + "4\rD:\\WORK\r " + "3\r\r " + "1\rD:\\NOWHERE\r " + kBack);
  EXPECT_TRUE(r.any_contains("D:\\WORK"));
  EXPECT_FALSE(std::filesystem::exists(path("WORK")));
  EXPECT_TRUE(exists("FULL/KEEP.TXT"));
  EXPECT_TRUE(r.any_contains("D:\\FULL is not empty"));
  EXPECT_TRUE(shown(r, 2045));  // make directory with an empty field
  EXPECT_TRUE(shown(r, 2065));
  // Refused once as the current directory of D:, once as not empty.
  int current = 0;
  std::string last;
  for (const auto& s : r.screens) {
    if (!s.rows.empty() && s.rows[0] != last && s.rows[0].find("is the current directory of a drive") != std::string::npos)
      ++current;
    last = s.rows.empty() ? "" : s.rows[0];
  }
  EXPECT_EQ(current, 1);
  EXPECT_FALSE(shown(r, 2270));
}

// --- Drives and disk information ---------------------------------------------

TEST_F(DosCmdE2E, ShowAndChangeTheDrive) {
  RunResult r = run(kDrive + "\r " + "1\rd:\r " + "1\r\r " + "1\rQ:\r " + "1\r1:\r " + "1\r\r " + kBack);
  EXPECT_TRUE(shown(r, 2073));
  EXPECT_TRUE(shown(r, 2045));
  // The empty field shows C: first, D: after the change, still D: after Q:.
  int c = 0, d = 0;
  for (const auto& s : r.screens) {
    for (const auto& row : s.rows) {
      if (row == "C:") c = 1;
      if (row == "D:") d = 1;
    }
  }
  EXPECT_EQ(c, 1);
  EXPECT_EQ(d, 1);
  const qdtest::Snapshot* last_show = nullptr;
  for (const auto& s : r.screens)
    for (const auto& row : s.rows)
      if (row == "C:" || row == "D:") last_show = &s;
  ASSERT_NE(last_show, nullptr);
  EXPECT_NE(last_show->find_row("D:"), 0);
}

TEST_F(DosCmdE2E, DiskInformationAndTheDiagnosticWords) {
  RunResult r = run(kDisk + "\r " + "2\rD:\r " + "2\rQ:\r " + "2\rKZ\r " + "2\rQZ\r " + "2\rWJ\r " +
                    "2\rVJ\r " + kBack);
  EXPECT_TRUE(r.any_contains("bytes on the disk"));
  EXPECT_TRUE(r.any_contains("bytes free"));
  EXPECT_TRUE(r.any_contains("bytes of memory"));
  EXPECT_TRUE(shown(r, 2073));
  EXPECT_TRUE(r.any_contains("File handles:"));
  EXPECT_TRUE(r.any_contains("Peak: 0"));  // QZ cleared the peak before WJ
  EXPECT_TRUE(r.any_contains("Block  First"));
  EXPECT_FALSE(shown(r, 2045));  // the words and "VJ" alone are no errors
}

}  // namespace
