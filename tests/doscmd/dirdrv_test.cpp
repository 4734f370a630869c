// Directories, drives, disk information and type: change, make and remove
// directories, the directory listing and its paging, drive selection read
// back, disk totals clamped, the diagnostic words, and the type command.
#include <filesystem>

#include "dos_env.h"
#include "doscmd/dfmenu.h"
#include "host/dos/faultdos.h"
#include "shell/globals.h"

namespace {

// Runs the directory commands on the mounted drive C and reads the outcome from the disk, the
// message log and the current directory that DOS reports.
class DirTest : public dostest::DosEnv {
 protected:
  // Drive 0 means the current drive here. The path comes back without drive letter or leading
  // backslash, so the root is an empty string and C:\SUB\DEEP is SUB\DEEP.
  std::string cwd() {
    char out[64] = {};
    host::dos().get_cwd(0, out);
    return out;
  }
};

TEST_F(DirTest, ChangeDirectoryShowsOrChanges) {
  mkdir("SUB/DEEP");
  ops({"SUB\\DEEP"});
  ASSERT_TRUE(run(doscmd::chgdir));
  EXPECT_EQ(cwd(), "SUB\\DEEP");
  // A count of 1 means no operand, and the command then shows the current directory instead of
  // changing it.
  doscmd::CMDOPS.count = 1;
  // The line is written at the cursor, so placing it on row 16 tells the test where to read.
  ui::setcur(16, 1);
  ASSERT_TRUE(run(doscmd::chgdir));
  EXPECT_EQ(row(16), "C:\\SUB\\DEEP");
  // A drive without a path also only shows its directory; the lower-case letter is accepted and
  // shown as a capital.
  ops({"c:"});
  ui::setcur(16, 1);
  ASSERT_TRUE(run(doscmd::chgdir));
  EXPECT_EQ(row(16), "C:\\SUB\\DEEP");
  EXPECT_FALSE(any_message());
}

TEST_F(DirTest, ChangeDirectoryFailuresAndBadDrives) {
  ops({"NOWHERE"});
  ASSERT_TRUE(run(doscmd::chgdir));
  EXPECT_TRUE(shown(2065));
  EXPECT_EQ(cwd(), "");
  fresh_log();
  // A drive letter that is not mounted is an operand error (2045) for this command, where a
  // missing directory gives 2065.
  ops({"Q:"});  // not mounted
  ASSERT_TRUE(run(doscmd::chgdir));
  EXPECT_TRUE(shown(2045));
}

TEST_F(DirTest, MakeAndRemoveDirectories) {
  ops({"NEWDIR"});
  ASSERT_TRUE(run(doscmd::makdir));
  EXPECT_TRUE(std::filesystem::is_directory(path("NEWDIR")));
  // The operand set above still stands, so this makes NEWDIR a second time and must be refused;
  // the removal after it uses the same operand too.
  ASSERT_TRUE(run(doscmd::makdir));
  EXPECT_TRUE(shown(2269));
  ASSERT_TRUE(run(doscmd::rmvdir));
  EXPECT_FALSE(exists("NEWDIR"));
}

// Each reason a directory is not removed has its message: a name that is
// not there, a file, a directory that holds something (a hidden file or a
// directory too), the current directory of a drive, the program's read-only
// drive.  Nothing is removed.
TEST_F(DirTest, RemoveSaysWhyADirectoryStays) {
  write("FULL/A.TXT", "a");
  write("HID/.SECRET", "h");
  mkdir("NEST/INNER");
  write("PLAIN.TXT", "p");
  mkdir("HERE");
  // KEEP is empty and made before the drive becomes read-only, so the read-only drive is the only
  // reason left for it to stay.
  mkdir("SYS/KEEP");
  ASSERT_TRUE(host::mount('Z', path("SYS")));
  ASSERT_TRUE(host::set_read_only('Z'));
  // HERE is empty as well, so only its being the current directory can keep it from being removed.
  host::dos().chdir("C:\\HERE");
  struct Case {
    const char* operand;
    // The name is repeated as it was typed: NOWHERE stays without a path, while C:\NO\WHERE keeps
    // its own.
    std::string line;  // the message line
  } cases[] = {
      {"NOWHERE", "There is no directory NOWHERE."},
      {"C:\\NO\\WHERE", "There is no directory C:\\NO\\WHERE."},
      {"C:\\PLAIN.TXT", "C:\\PLAIN.TXT is a file, not a directory."},
      {"C:\\FULL", "The directory C:\\FULL is not empty; remove what it holds first."},
      {"C:\\HID", "The directory C:\\HID is not empty; remove what it holds first."},
      {"C:\\NEST", "The directory C:\\NEST is not empty; remove what it holds first."},
      {"C:\\HERE", "C:\\HERE is the current directory of a drive; change to another first."},
      {"Z:\\KEEP", "Access denied: drive Z: holds the program's own files and is read-only."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operand);
    fresh_log();
    ops({c.operand});
    ASSERT_TRUE(run(doscmd::rmvdir));
    std::vector<std::string> m = message_lines();
    ASSERT_FALSE(m.empty());
    EXPECT_EQ(m.back(), c.line);
    // The particular reason stands in place of message 2270, not beside it.
    EXPECT_FALSE(shown(2270));
  }
  EXPECT_TRUE(exists("FULL/A.TXT"));
  EXPECT_TRUE(exists("HID/.SECRET"));
  EXPECT_TRUE(std::filesystem::is_directory(path("NEST/INNER")));
  EXPECT_TRUE(exists("PLAIN.TXT"));
  EXPECT_TRUE(std::filesystem::is_directory(path("HERE")));
  EXPECT_TRUE(std::filesystem::is_directory(path("SYS/KEEP")));
}

TEST_F(DirTest, AnEmptyFieldIsAnOperandError) {
  for (auto cmd : {doscmd::makdir, doscmd::rmvdir}) {
    fresh_log();
    doscmd::CMDOPS.count = 1;
    ASSERT_TRUE(run(cmd));
    EXPECT_TRUE(shown(2045));
  }
}

class ListTest : public dostest::DosEnv {};

TEST_F(ListTest, ListsTheCurrentDirectoryWithHeadingsAndTotals) {
  write("REPORT.TXT", "1234");
  stamp("REPORT.TXT", 1992, 3, 3, 14, 5);
  write(".SECRET", "h");  // hidden: not listed
  mkdir("SUB");
  doscmd::CMDOPS.count = 1;
  ASSERT_TRUE(run(doscmd::dirlst));
  std::string s = screen();
  // The name is padded to eight columns before the extension, the year has two digits, and 14:05
  // is shown on the twelve-hour clock as 2:05p.
  EXPECT_NE(s.find("REPORT   TXT        4   3-03-92   2:05p"), std::string::npos) << s;
  EXPECT_NE(s.find("SUB          <DIR>   "), std::string::npos) << s;
  EXPECT_EQ(s.find("SECRET"), std::string::npos);
  EXPECT_NE(s.find("Directory of C:\\"), std::string::npos) << s;
  EXPECT_NE(s.find("Volume in drive C"), std::string::npos) << s;
  // The total counts the directory SUB along with REPORT.TXT; the hidden file is left out of it as
  // well.
  EXPECT_NE(s.find("2 file(s)"), std::string::npos) << s;
  EXPECT_FALSE(any_message());
}

TEST_F(ListTest, ADirectoryOperandListsItsContents) {
  write("SUB/INSIDE.DAT", "x");
  write("OUTSIDE.DAT", "y");
  ops({"SUB"});
  ASSERT_TRUE(run(doscmd::dirlst));
  std::string s = screen();
  EXPECT_NE(s.find("INSIDE   DAT"), std::string::npos) << s;
  EXPECT_EQ(s.find("OUTSIDE"), std::string::npos) << s;
  EXPECT_NE(s.find("Directory of C:\\SUB"), std::string::npos) << s;
  // The listing of a subdirectory includes its own dot entry, which the total of 2 for the root
  // above shows is not counted there.
  EXPECT_NE(s.find(".            <DIR>"), std::string::npos) << s;
  // The current directory is where it was.
  char out[64] = {};
  host::dos().get_cwd(0, out);
  EXPECT_STREQ(out, "");
}

TEST_F(ListTest, APatternInASubdirectoryHeadsWithThatDirectory) {
  write("SUB/A.DAT", "x");
  write("SUB/B.TXT", "x");
  ops({"SUB\\*.DAT"});
  ASSERT_TRUE(run(doscmd::dirlst));
  std::string s = screen();
  // The heading names the directory alone, without the pattern *.DAT.
  EXPECT_NE(s.find("Directory of C:\\SUB"), std::string::npos) << s;
  EXPECT_NE(s.find("A        DAT"), std::string::npos);
  EXPECT_EQ(s.find("B        TXT"), std::string::npos);
}

TEST_F(ListTest, NothingFound) {
  ops({"*.XYZ"});
  ASSERT_TRUE(run(doscmd::dirlst));
  EXPECT_NE(screen().find(msg(2255)), std::string::npos);
}

TEST_F(ListTest, PagesAfterEighteenEntriesAndEscStops) {
  // The names run from F100 to F129, so with 18 entries to a page the first page ends at F117 and
  // F118 would open the second.
  for (int i = 0; i < 30; ++i) write("F" + std::to_string(100 + i) + ".TXT", "x");
  doscmd::LSTCTL.page = 18;
  doscmd::CMDOPS.count = 1;
  keys({27});
  ASSERT_TRUE(run(doscmd::dirlst, 0));
  // The screen at the continue prompt shows entries up to the 18th.
  const qdtest::Snapshot* at = nullptr;
  // The pointer found by the loop points into this vector, so the vector has to be a named local
  // that outlives the loop.
  const std::vector<qdtest::Snapshot> all = all_screens();
  for (const auto& s : all)
    if (s.contains(msg(2102))) at = &s;
  ASSERT_NE(at, nullptr);
  EXPECT_TRUE(at->contains("F117     TXT"));
  EXPECT_FALSE(at->contains("F118     TXT"));
  // The last screen is checked too: after Esc neither the next entry nor the closing total may
  // appear.
  EXPECT_EQ(screen().find("F118"), std::string::npos);
  EXPECT_EQ(screen().find("file(s)"), std::string::npos);  // stopped
}

// Adds a second drive, D, on a subdirectory of the test's own directory, so that changing drives
// has somewhere to go. The base SetUp runs first, as the mount needs that directory.
class DriveTest : public dostest::DosEnv {
 protected:
  void SetUp() override {
    DosEnv::SetUp();
    std::filesystem::create_directories(dir + "/d");
    ASSERT_TRUE(host::mount('D', dir + "/d"));
  }
  // The drive operand as the drive sub-menu stores it (token 0).
  static void drive_op(const std::string& s) {
    doscmd::setop(0, doscmd::kOp1Unit, s.data(), static_cast<int>(s.size()));
    doscmd::CMDOPS.count = 1;
  }
};

TEST_F(DriveTest, ShowsAndSelectsDrives) {
  doscmd::CMDOPS.count = 1;
  ui::setcur(16, 1);
  // The argument chooses the action: 2 shows the current drive, while 1 takes the operand and
  // selects that drive.
  ASSERT_TRUE(run([] { doscmd::chdriv(2); }));
  EXPECT_EQ(row(16), "C:");
  drive_op("d:");
  ASSERT_TRUE(run([] { doscmd::chdriv(1); }));
  // Drives count from 0 for A here, so C is 2 and D is 3.
  EXPECT_EQ(host::dos().get_drive(), 3);
  EXPECT_FALSE(any_message());
}

TEST_F(DriveTest, ADriveThatDoesNotExistIsReportedAndNotTaken) {
  // Q: is well formed but not mounted, which gives 2073 and not the operand error; the current
  // drive must still be C afterwards.
  drive_op("Q:");
  ASSERT_TRUE(run([] { doscmd::chdriv(1); }));
  EXPECT_TRUE(shown(2073));
  EXPECT_EQ(host::dos().get_drive(), 2);
}

TEST_F(DriveTest, BadDriveOperands) {
  // Only one letter followed by a colon will do. These are a digit, a letter without its colon,
  // two letters, a path after the drive, and the colon first.
  for (auto text : {"1:", "D", "DD", "D:\\", ":D"}) {
    fresh_log();
    drive_op(text);
    ASSERT_TRUE(run([] { doscmd::chdriv(1); }));
    EXPECT_TRUE(shown(2045)) << text;
    EXPECT_EQ(host::dos().get_drive(), 2);
  }
  fresh_log();
  doscmd::CMDOPS.count = 3;
  ASSERT_TRUE(run([] { doscmd::chdriv(1); }));
  EXPECT_TRUE(shown(2045));
}

// A disk larger than 32 bits can count.
class HugeDisk : public host::FaultDos {
 public:
  HugeDisk() : host::FaultDos(host::real_dos()) {}
  // One cluster is 128 * 4096 = 524288 bytes, so 65535 of them make 34359214080, far past
  // 2147483647. The three free clusters make 1572864, which fits. The drive number is ignored.
  int disk_free(int, host::DiskFree* out) override {
    out->sectors_per_cluster = 128;
    out->bytes_per_sector = 4096;
    out->total_clusters = 65535;
    out->free_clusters = 3;
    return 0;
  }
};

TEST_F(DriveTest, DiskInformationShowsDiskAndMemory) {
  host::DiskFree df;
  ASSERT_EQ(host::dos().disk_free(0, &df), 0);
  // 1LL makes the whole product 64 bits wide; int arithmetic could overflow on a large disk.
  long long cluster = 1LL * df.sectors_per_cluster * df.bytes_per_sector;
  doscmd::CMDOPS.count = 1;
  ASSERT_TRUE(run(doscmd::chkdsk));
  std::string s = screen();
  EXPECT_NE(s.find(std::to_string(cluster * df.total_clusters) + " bytes on the disk"),
            std::string::npos) << s;
  EXPECT_NE(s.find("bytes free"), std::string::npos);
  EXPECT_NE(s.find("bytes of memory free"), std::string::npos);
  EXPECT_FALSE(any_message());
}

TEST_F(DriveTest, DiskTotalsAreClampedNotWrapped) {
  HugeDisk huge;
  host::set_dos(&huge);
  ops({"C:"});
  ASSERT_TRUE(run(doscmd::chkdsk));
  host::set_dos(nullptr);
  std::string s = screen();
  // The total stops at the largest signed 32-bit number; cut to its low 32 bits it would have read
  // -524288. The free space is small enough to be shown exactly.
  EXPECT_NE(s.find("2147483647 bytes on the disk"), std::string::npos) << s;
  EXPECT_NE(s.find(std::to_string(3LL * 128 * 4096) + " bytes free"), std::string::npos) << s;
}

TEST_F(DriveTest, DiskInformationOfANamedOrMissingDrive) {
  ops({"d:"});
  ASSERT_TRUE(run(doscmd::chkdsk));
  EXPECT_FALSE(any_message());
  // A letter with no drive behind it gives 2073, while 9: below is not a drive letter at all and
  // gives the operand error.
  ops({"Q:"});
  ASSERT_TRUE(run(doscmd::chkdsk));
  EXPECT_TRUE(shown(2073));
  fresh_log();
  ops({"9:"});
  ASSERT_TRUE(run(doscmd::chkdsk));
  EXPECT_TRUE(shown(2045));
}

TEST_F(DriveTest, DiagnosticWords) {
  // DOS hands out the lowest free handle, so opening and closing CON tells which number KZ will
  // get first.
  int first = host::dos().create("CON", 0);
  ASSERT_GE(first, 0);
  host::dos().close(first);
  ops({"KZ"});
  ASSERT_TRUE(run(doscmd::chkdsk));
  char want[40];
  // KZ is expected to print two handles in a row, each in four columns.
  std::snprintf(want, sizeof want, "File handles: %4d%4d", first, first + 1);
  EXPECT_NE(screen().find(want), std::string::npos) << screen();
  // The screen is cleared so that the text found next can only come from WJ.
  ui::apxclr(1, 25);
  ops({"WJ"});
  ASSERT_TRUE(run(doscmd::chkdsk));
  EXPECT_NE(screen().find("Capacity:"), std::string::npos) << screen();
  // Set to a value other than 0 first, so the 0 found afterwards shows that the word reset it. The
  // lower-case spelling must work too.
  core::BUFTAB.peak = 99;
  ops({"qz"});
  ASSERT_TRUE(run(doscmd::chkdsk));
  EXPECT_EQ(core::BUFTAB.peak, 0);
  core::DEBUGL.level = 0;
  ops({"VJ"});
  ASSERT_TRUE(run(doscmd::chkdsk));
  EXPECT_EQ(core::DEBUGL.level, 0);
  // A digit straight after VJ becomes the level, here 5; VJ alone left it at 0.
  ops({"VJ5"});
  ASSERT_TRUE(run(doscmd::chkdsk));
  EXPECT_EQ(core::DEBUGL.level, 5);
  EXPECT_EQ(core::DEBUGL.second, 2);
  EXPECT_FALSE(any_message());
  // Every handle KZ took is closed again.
  int h = host::dos().create("CON", 0);
  // Getting the same lowest handle again proves that it was released; one still open would push
  // the number up.
  EXPECT_EQ(h, first);
  host::dos().close(h);
}

class TypeTest : public dostest::DosEnv {};

TEST_F(TypeTest, LinesWithoutTrailingBlanksCutAtTheWidth) {
  // The literal is split after \x1a because the a and f of "after" are hex digits and would join
  // the escape. That character ends the text, so "after" must not be shown.
  write("T.TXT", "first   \r\n" + std::string(100, 'x') + "\r\nthird\r\n\x1a" "after\r\n");
  ops({"T.TXT"});
  ui::setcur(13, 1);
  ASSERT_TRUE(run(doscmd::type));
  EXPECT_EQ(row(13), "first");
  // The 100 characters are cut at 79 and the rest is dropped, not wrapped, which is why "third"
  // follows directly on row 15.
  EXPECT_EQ(row(14), std::string(79, 'x'));
  EXPECT_EQ(row(15), "third");
  EXPECT_EQ(row(16), "");
  EXPECT_FALSE(any_message());
}

TEST_F(TypeTest, PagesAndEscStops) {
  std::string text;
  for (int i = 1; i <= 45; ++i) text += "line " + std::to_string(i) + "\r\n";
  write("T.TXT", text);
  ops({"T.TXT"});
  keys({'x', 27});
  ASSERT_TRUE(run(doscmd::type, 0));
  int prompts = 0;
  for (const auto& s : all_screens())
    if (s.contains(msg(2102))) ++prompts;
  EXPECT_EQ(prompts, 2);
  std::string s = screen();
  EXPECT_NE(s.find("line 40"), std::string::npos);
  EXPECT_EQ(s.find("line 41"), std::string::npos);
}

TEST_F(TypeTest, MissingFileAndCounts) {
  ops({"NONE.TXT"});
  ASSERT_TRUE(run(doscmd::type));
  EXPECT_TRUE(shown(2077));
  fresh_log();
  // A count of 3 means two operands, one too many. The missing file is still named in the text, so
  // 2045 shows that the count is checked first.
  doscmd::CMDOPS.count = 3;
  ASSERT_TRUE(run(doscmd::type));
  EXPECT_TRUE(shown(2045));
}

TEST_F(TypeTest, ThePoolBlockAndFileAreGivenBackAtAnAbort) {
  std::string text;
  for (int i = 1; i <= 45; ++i) text += "line\r\n";
  write("T.TXT", text);
  ops({"T.TXT"});
  int top = core::BUFTAB.top;
  // With no key left, run() comes back false from the middle of the command, so the block and the
  // file have to be released on the way out and not at the normal end.
  EXPECT_FALSE(run(doscmd::type, 0));  // input ends at the continue prompt
  EXPECT_EQ(core::BUFTAB.top, top);
  host::reset_keyboard();
  // The file is closed: it can be opened exclusively.
  int h = host::dos().open("C:\\T.TXT", host::kAccessReadWrite | host::kShareDenyAll);
  EXPECT_GE(h, 0);
  host::dos().close(h);
}

// An operand field asked for is shown as blanks in reverse over its whole
// width, over whatever the row held, and ends where it ends.
TEST_F(DirTest, AnOperandFieldShowsBlankInReverseOverItsWidth) {
  const uint8_t plain = static_cast<uint8_t>(core::COLORS.attr);
  const uint8_t rev = ui::revatt(plain);
  // If the two attributes were equal, the checks for reverse below would pass on a field that was
  // not drawn.
  ASSERT_NE(rev, plain);
  // A very narrow field, a wide one, and one that fills the whole row.
  for (int width : {2, 66, 80}) {
    SCOPED_TRACE(width);
    host::reset_video();
    // The cursor counts rows from 1, while dfask and read_cell count from 0, so row 11 here is row
    // 10 below.
    ui::setcur(11, 1);
    ui::wrtext(std::string(80, 'X').c_str(), 80);  // stale text on the field's row
    doscmd::dfstart();
    // Starts as true, so the false expected later must come from dfask itself, which gives it when
    // Esc leaves the field.
    bool ok = true;
    text_keys(qdtest::keyname::kEsc);
    ASSERT_TRUE(run([&] { ok = doscmd::dfask(2217, 10, width, "063", 0, doscmd::kOp1Unit); }));
    EXPECT_FALSE(ok);
    for (int c = 0; c < width; ++c) {
      EXPECT_EQ(host::read_cell(10, c).ch, ' ') << c;
      EXPECT_EQ(host::read_cell(10, c).attr, rev) << c;
    }
    // A field of 80 has no cell to its right. For a width of 2, column 2 is the first outside and
    // must keep its X and plain attribute.
    if (width < 80) {
      EXPECT_EQ(host::read_cell(10, width).ch, 'X');
      EXPECT_EQ(host::read_cell(10, width).attr, plain);
    }
  }
}

}  // namespace
