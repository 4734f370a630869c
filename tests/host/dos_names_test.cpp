// DOS names onto host names: case-insensitive lookup, upper-case creation,
// host names without an 8.3 form, hidden names, drives and ".." at the root.
#include <cstring>

#include "dos_fixture.h"

namespace {

using dostest::DosTest;
using dostest::get_file;
using dostest::put_file;

// Makes files with chosen host spellings and reaches them through open, create, find and
// host_path. Lookup ignores case and keeps the host's spelling, while a name that does not exist
// yet is made in upper case. Host names that do not fit 8.3 are neither opened nor listed, and a
// leading dot becomes the hidden attribute. Several tests also list the host directory, because
// the DOS side alone would not show which spelling was used.
class DosNames : public DosTest {};

TEST_F(DosNames, LookupIgnoresCaseInEveryComponent) {
  put_file(path("Sales/Data/report.Txt"), "hello");
  // The last form shows that forward slashes separate too, and that "C:" without one starts from
  // the current directory, which is the root here.
  const char* names[] = {"SALES\\DATA\\REPORT.TXT", "sales\\data\\report.txt",
                         "C:\\SaLeS\\dAtA\\RePoRt.TxT", "C:sales/data/REPORT.txt"};
  for (const char* n : names) {
    int h = d().open(n, host::kAccessRead);
    ASSERT_GE(h, 5) << n;
    // Zeroed so that the 5 bytes read end in a NUL for the string comparison.
    char buf[8] = {};
    EXPECT_EQ(d().read(h, buf, 8), 5) << n;
    EXPECT_STREQ(buf, "hello");
    EXPECT_EQ(d().close(h), 0);
  }
}

TEST_F(DosNames, NewNamesAreCreatedInUpperCase) {
  int h = d().create("newfile.dat", 0);
  ASSERT_GE(h, 5);
  d().close(h);
  ASSERT_EQ(d().mkdir("subDir"), 0);
  // "subdir" has to find the SUBDIR made by the mkdir above; a second directory in another case
  // would show in the host listing.
  h = d().create("subdir\\inner.txt", 0);
  ASSERT_GE(h, 5);
  d().close(h);
  EXPECT_EQ(dostest::host_names(dir_),
            (std::set<std::string>{"NEWFILE.DAT", "SUBDIR"}));
  EXPECT_TRUE(dostest::exists(path("SUBDIR/INNER.TXT")));
}

TEST_F(DosNames, CreateReusesTheExistingHostSpelling) {
  put_file(path("notes.txt"), "old contents");
  // Create empties the existing file and keeps its host name. Making NOTES.TXT beside it would
  // leave two host files for one DOS name.
  int h = d().create("NOTES.TXT", 0);
  ASSERT_GE(h, 5);
  EXPECT_EQ(d().write(h, "new", 3), 3);
  d().close(h);
  EXPECT_EQ(dostest::host_names(dir_), (std::set<std::string>{"notes.txt"}));
  EXPECT_EQ(get_file(path("notes.txt")), "new");
}

TEST_F(DosNames, HostNamesWithoutAn83FormAreNotOffered) {
  struct Case {
    const char* host;
    const char* dos;  // the DOS name that would have to reach it
  };
  // The rows break 8.3 in different ways: a name or extension that is too long, a second dot, or a
  // character that is not accepted. In the last row the accented letter is two UTF-8 bytes on the
  // host and the single byte 0x82 in the DOS name.
  const Case cases[] = {
      {"longfilename.txt", "LONGFILENAME.TXT"},
      {"a.b.c", "A.B.C"},
      {"file.text", "FILE.TEXT"},
      {"my file.txt", "MY FILE.TXT"},
      {"a+b.txt", "A+B.TXT"},
      {"x[1].txt", "X[1].TXT"},
      {"caf\xc3\xa9.txt", "CAF\x82.TXT"},
  };
  for (const Case& c : cases) put_file(path(c.host), "x");
  for (const Case& c : cases) {
    EXPECT_EQ(d().open(c.dos, host::kAccessRead), -host::kErrFileNotFound)
        << c.host;
  }
  host::FindData fd;
  // The volume bit is masked out because the root's label would match and hide the fact that no
  // file does.
  EXPECT_EQ(d().find_first("*.*", 0xFF & ~host::kAttrVolume, &fd),
            -host::kErrNoMoreFiles);
}

TEST_F(DosNames, ValidNamesWithDosPunctuationAreOffered) {
  // The first name fills both fields with 8 and 3 characters, so it tests the length limits along
  // with the punctuation.
  const char* names[] = {"A!#$%&'(.)-@", "^_`{}~.TXT", "12345678.123"};
  for (const char* n : names) put_file(path(n), "x");
  for (const char* n : names) {
    int h = d().open(n, host::kAccessRead);
    EXPECT_GE(h, 5) << n;
    if (h >= 0) d().close(h);
  }
}

TEST_F(DosNames, LeadingDotNamesAreHiddenEntries) {
  put_file(path(".secret"), "s");
  put_file(path(".profile.d/x"), "x");  // ".profile.d" has no 8.3 rest
  // The file is opened without its host dot and without asking for hidden files; only the searches
  // below filter on the attribute.
  int h = d().open("SECRET", host::kAccessRead);
  ASSERT_GE(h, 5);
  d().close(h);
  host::FindData fd;
  EXPECT_EQ(d().find_first("*.*", 0, &fd), -host::kErrNoMoreFiles);
  ASSERT_EQ(d().find_first("*.*", host::kAttrHidden, &fd), 0);
  EXPECT_STREQ(fd.name, "SECRET");
  EXPECT_EQ(fd.attr & host::kAttrHidden, host::kAttrHidden);
  EXPECT_EQ(d().find_next(&fd), -host::kErrNoMoreFiles);
}

TEST_F(DosNames, TheExactSpellingWinsOverOtherCases) {
  // All three host names stand for DATA.TXT, so one has to win. The upper-case spelling does, even
  // though the caller types lower case. The test needs a host file system that tells case apart.
  put_file(path("data.txt"), "lower");
  put_file(path("DATA.TXT"), "upper");
  put_file(path(".DATA.TXT"), "hidden");
  int h = d().open("data.txt", host::kAccessRead);
  ASSERT_GE(h, 5);
  char buf[8] = {};
  d().read(h, buf, 7);
  d().close(h);
  EXPECT_STREQ(buf, "upper");
  host::FindData fd;
  ASSERT_EQ(d().find_first("*.*", 0xFF, &fd), 0);
  int n = 1;
  while (d().find_next(&fd) == 0) ++n;
  // The volume label and one DATA.TXT.
  EXPECT_EQ(n, 2);
}

TEST_F(DosNames, DotDotAtTheRootStaysAtTheRoot) {
  put_file(path("TOP.TXT"), "t");
  ::mkdir(path("A").c_str(), 0755);
  // A ".." at the root is ignored and is no error, so each of these forms ends at TOP.TXT in the
  // mounted directory.
  for (const char* n : {"..\\..\\TOP.TXT", "\\..\\..\\..\\TOP.TXT",
                        "A\\..\\..\\TOP.TXT", "C:..\\TOP.TXT", ".\\A\\.\\..\\TOP.TXT"}) {
    int h = d().open(n, host::kAccessRead);
    EXPECT_GE(h, 5) << n;
    if (h >= 0) d().close(h);
  }
  // host_path gives a path for a file that does not exist, as X does not here.
  EXPECT_EQ(host::host_path("..\\..\\X"), dir_ + "/X");
}

TEST_F(DosNames, PathErrors) {
  put_file(path("FILE.TXT"), "x");
  struct Case {
    const char* name;
    int error;
  };
  // Only a missing last part gives "file not found". A missing directory, a file used as one or a
  // doubled backslash gives "path not found", and an unmounted drive has its own code.
  const Case cases[] = {
      {"MISSING.TXT", host::kErrFileNotFound},
      {"NODIR\\FILE.TXT", host::kErrPathNotFound},
      {"FILE.TXT\\X", host::kErrPathNotFound},
      {"C:\\\\FILE.TXT", host::kErrPathNotFound},
      {"Q:\\FILE.TXT", host::kErrInvalidDrive},
      {"A:FILE.TXT", host::kErrInvalidDrive},
  };
  for (const Case& c : cases)
    EXPECT_EQ(d().open(c.name, host::kAccessRead), -c.error) << c.name;
}

TEST_F(DosNames, HostPathFollowsTheMountedDrive) {
  qdtest::TempDir other_dir;
  std::string other = other_dir.path();
  ASSERT_TRUE(host::mount('d', other));
  // The mount point is kept in canonical form, so it can differ from the path passed in when that
  // goes through a symbolic link. The letter may be given in either case.
  EXPECT_EQ(host::mount_point('D'), std::filesystem::canonical(other).string());
  EXPECT_EQ(host::host_path("D:\\NEW.TXT"),
            std::filesystem::canonical(other).string() + "/NEW.TXT");
  EXPECT_EQ(host::host_path("E:\\NEW.TXT"), "");
  EXPECT_FALSE(host::mount('1', other));
  EXPECT_FALSE(host::mount('E', other + "/missing"));
  std::filesystem::remove_all(other);
}

TEST_F(DosNames, DevicesAreFoundByNameInAnyDirectory) {
  ::mkdir(path("SUB").c_str(), 0755);
  // Device names match in either case and with an extension, but the directory in front must
  // exist: SUB\NUL opens and NOWHERE\NUL does not.
  for (const char* n : {"NUL", "nul.txt", "SUB\\NUL", "C:\\SUB\\con", "PRN.DAT",
                        "AUX", "NOWHERE\\NUL"}) {
    int h = d().open(n, host::kAccessReadWrite);
    if (std::strcmp(n, "NOWHERE\\NUL") == 0) {
      EXPECT_EQ(h, -host::kErrPathNotFound);
      continue;
    }
    ASSERT_GE(h, 5) << n;
    uint16_t info = 0;
    EXPECT_EQ(d().device_info(h, &info), 0);
    EXPECT_TRUE(info & 0x80) << n;
    d().close(h);
  }
  // Opening PRN.DAT or nul.txt for writing must not leave a host file of that name.
  EXPECT_TRUE(dostest::host_names(dir_) == std::set<std::string>{"SUB"});
}

}  // namespace
