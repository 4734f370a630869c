// Find first / find next: wildcard matching on the 8 and 3 fields,
// attribute filtering, ".", "..", the volume label, sorted snapshots that
// stay put while the loop renames, and the error codes.
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "dos_fixture.h"

namespace {

using dostest::DosTest;
using dostest::put_file;

// Exercises find_first and find_next on real files in the fixture's temporary directory. Most
// tests go through names(), which runs one whole search and keeps the order of the results, and
// join(), which makes one string of them so that order and content are checked together. The
// FindData record carries a search from find_first to each find_next, and a search whose snapshot
// has been dropped ends like a finished one.
class DosFind : public DosTest {
 protected:
  // Loops until the first non-zero code, which has to be "no more files". A pattern that matches
  // nothing therefore gives an empty list without a failure, while another error, from find_first
  // too, fails the test.
  std::vector<std::string> names(const char* pattern, int attr) {
    std::vector<std::string> out;
    host::FindData fd;
    int rc = d().find_first(pattern, attr, &fd);
    while (rc == 0) {
      out.push_back(fd.name);
      rc = d().find_next(&fd);
    }
    EXPECT_EQ(rc, -host::kErrNoMoreFiles);
    return out;
  }
  static std::string join(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& x : v) s += (s.empty() ? "" : " ") + x;
    return s;
  }
};

TEST_F(DosFind, WildcardsMatchTheNameAndExtensionFields) {
  // X.TXTS has a four-letter extension and so no 8.3 form; no row expects it, not even "*.*".
  for (const char* n : {"ALPHA.TXT", "ALPHA", "AB.TXT", "A.T", "BETA.TX",
                        "BETA.TXT", "README", "ALPHABET.DOC", "X.TXTS"})
    put_file(path(n), "x");
  struct Case {
    const char* pattern;
    const char* expect;
  };
  const Case cases[] = {
      {"*.*", "A.T AB.TXT ALPHA ALPHA.TXT ALPHABET.DOC BETA.TX BETA.TXT README"},
      {"*", "ALPHA README"},
      {"*.", "ALPHA README"},
      {"*.TXT", "AB.TXT ALPHA.TXT BETA.TXT"},
      {"*.tx?", "AB.TXT ALPHA.TXT BETA.TX BETA.TXT"},
      {"A*.*", "A.T AB.TXT ALPHA ALPHA.TXT ALPHABET.DOC"},
      {"A*B.*", "A.T AB.TXT ALPHA ALPHA.TXT ALPHABET.DOC"},  // "*" ends the field
      {"?.*", "A.T"},
      {"??.*", "A.T AB.TXT"},
      {"ALPHA?.*", "ALPHA ALPHA.TXT"},
      {"ALPHA.*", "ALPHA ALPHA.TXT"},
      {"????????.???", "A.T AB.TXT ALPHA ALPHA.TXT ALPHABET.DOC BETA.TX BETA.TXT README"},
      {"alpha.txt", "ALPHA.TXT"},
      {"BETA.T*", "BETA.TX BETA.TXT"},
      {"*.?", "A.T ALPHA README"},  // "?" also matches the end of a field
  };
  for (const Case& c : cases)
    EXPECT_EQ(join(names(c.pattern, 0)), c.expect) << c.pattern;
}

TEST_F(DosFind, AttributesSelectTheSpecialEntries) {
  put_file(path("PLAIN.TXT"), "x");
  put_file(path("RO.TXT"), "x");
  ::chmod(path("RO.TXT").c_str(), 0444);
  // The leading dot on the host becomes the hidden attribute and is dropped from the name, so the
  // entry shows as HID.TXT.
  put_file(path(".HID.TXT"), "x");
  ::mkdir(path("SUBDIR").c_str(), 0755);
  struct Case {
    int attr;
    const char* expect;
  };
  // The hidden and directory bits add entries to the ordinary files and do not replace them.
  // Read-only files are returned even for attribute 0. 0x16 is hidden, system and directory
  // together: 2 + 4 + 16.
  const Case cases[] = {
      {0, "PLAIN.TXT RO.TXT"},
      {host::kAttrReadOnly, "PLAIN.TXT RO.TXT"},
      {host::kAttrHidden, "HID.TXT PLAIN.TXT RO.TXT"},
      {host::kAttrDirectory, "PLAIN.TXT RO.TXT SUBDIR"},
      {host::kAttrSystem, "PLAIN.TXT RO.TXT"},
      {0x16, "HID.TXT PLAIN.TXT RO.TXT SUBDIR"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(join(names("*.*", c.attr)), c.expect) << c.attr;

  host::FindData fd;
  ASSERT_EQ(d().find_first("RO.TXT", 0, &fd), 0);
  EXPECT_EQ(fd.attr, host::kAttrReadOnly | host::kAttrArchive);
  EXPECT_EQ(fd.size, 1u);
  ASSERT_EQ(d().find_first("SUBDIR", host::kAttrDirectory, &fd), 0);
  EXPECT_EQ(fd.attr, host::kAttrDirectory);
  EXPECT_NE(fd.reserved[0], 0);  // 0 is kept for devices by the callers
}

TEST_F(DosFind, DotEntriesAndTheVolumeLabel) {
  ::mkdir(path("SUB").c_str(), 0755);
  put_file(path("SUB/IN.TXT"), "x");
  put_file(path("TOP.TXT"), "x");
  EXPECT_EQ(join(names("SUB\\*.*", 0x10)), ". .. IN.TXT");
  EXPECT_EQ(join(names("SUB\\*.*", 0)), "IN.TXT");
  // No "." or ".." at the root; the label with attribute 8 only there.
  EXPECT_EQ(join(names("*.*", 0x10)), "SUB TOP.TXT");
  char label[12];
  ASSERT_EQ(d().volume_label(0, label), 0);
  std::string lab = label;
  // A label of more than 8 characters is listed like a file name, with a dot after the eighth: 11
  // characters become 8, a dot and 3. The label is read at run time because the test does not set
  // it.
  std::string as_name = lab.size() > 8 ? lab.substr(0, 8) + "." + lab.substr(8) : lab;
  EXPECT_EQ(join(names("*.*", 0xFF)), as_name + " SUB TOP.TXT");
  // Asked for alone, the volume bit returns only the label and no files, unlike the hidden and
  // directory bits.
  EXPECT_EQ(join(names("*.*", host::kAttrVolume)), as_name);
  EXPECT_EQ(join(names("SUB\\*.*", 0xFF)), ". .. IN.TXT");
  host::FindData fd;
  EXPECT_EQ(d().find_first("SUB\\*.*", host::kAttrVolume, &fd),
            -host::kErrNoMoreFiles);
  // "." and ".." named on their own are the directory entries.
  ASSERT_EQ(d().find_first("SUB\\.", 0xFF, &fd), 0);
  EXPECT_STREQ(fd.name, ".");
  EXPECT_EQ(fd.attr, host::kAttrDirectory);
  // A wildcard search at the root lists no ".", but the entry is still found when it is named
  // outright.
  ASSERT_EQ(d().find_first("C:\\.", 0x10, &fd), 0);
  EXPECT_STREQ(fd.name, ".");
}

TEST_F(DosFind, ErrorCodes) {
  put_file(path("A.TXT"), "x");
  host::FindData fd;
  // A pattern without a match gives "no more files", not "file not found"; a missing directory and
  // an unmounted drive have codes of their own.
  EXPECT_EQ(d().find_first("*.DOC", 0, &fd), -host::kErrNoMoreFiles);
  EXPECT_EQ(d().find_first("NODIR\\*.*", 0, &fd), -host::kErrPathNotFound);
  EXPECT_EQ(d().find_first("Z:\\*.*", 0, &fd), -host::kErrInvalidDrive);
  EXPECT_EQ(d().find_first("TOOLONGNAME.TXT", 0, &fd), -host::kErrNoMoreFiles);
  EXPECT_EQ(d().find_first("NUL", 0xFF, &fd), -host::kErrNoMoreFiles);
  ASSERT_EQ(d().find_first("A.TXT", 0, &fd), 0);
  EXPECT_EQ(d().find_next(&fd), -host::kErrNoMoreFiles);
  // Asking again after the end gives the same answer, and so does a record that never went through
  // find_first.
  EXPECT_EQ(d().find_next(&fd), -host::kErrNoMoreFiles);
  host::FindData blank;
  EXPECT_EQ(d().find_next(&blank), -host::kErrNoMoreFiles);
}

TEST_F(DosFind, RenamingInsideTheLoopNeverRevisitsEntries) {
  for (const char* n : {"A.TXT", "B.TXT", "C.TXT", "D.TXT"}) put_file(path(n), n);
  host::FindData fd;
  std::vector<std::string> seen;
  int rc = d().find_first("*.TXT", 0, &fd);
  while (rc == 0) {
    seen.push_back(fd.name);
    // Z + name sorts after every entry still to come.
    std::string to = std::string("Z") + fd.name;
    EXPECT_EQ(d().rename(fd.name, to.c_str()), 0);
    // The new YA.TXT and the renamed ZA.TXT both match "*.TXT" and sort after D.TXT, so a search
    // that read the directory again would return them.
    int h = d().create((std::string("Y") + fd.name).c_str(), 0);
    d().close(h);
    rc = d().find_next(&fd);
  }
  EXPECT_EQ(join(seen), "A.TXT B.TXT C.TXT D.TXT");
}

TEST_F(DosFind, ACopyOfTheRecordContinuesOnItsOwn) {
  for (const char* n : {"A", "B", "C"}) put_file(path(n), "x");
  host::FindData fd;
  ASSERT_EQ(d().find_first("*.*", 0, &fd), 0);
  // The position belongs to the record: moving fd on to B leaves the copy at A, and its own next
  // entry is B as well.
  host::FindData copy = fd;
  ASSERT_EQ(d().find_next(&fd), 0);
  EXPECT_STREQ(fd.name, "B");
  ASSERT_EQ(d().find_next(&copy), 0);
  EXPECT_STREQ(copy.name, "B");
}

TEST_F(DosFind, ManySearchesRecycleTheOldest) {
  put_file(path("A"), "x");
  put_file(path("B"), "x");
  host::FindData first;
  ASSERT_EQ(d().find_first("*.*", 0, &first), 0);
  // None of these 200 searches runs to its end, which is enough to push out the first snapshot;
  // the newest one must still go on.
  std::vector<host::FindData> others(200);
  for (host::FindData& f : others) ASSERT_EQ(d().find_first("*.*", 0, &f), 0);
  // The first search's snapshot has gone: it ends quietly.
  EXPECT_EQ(d().find_next(&first), -host::kErrNoMoreFiles);
  ASSERT_EQ(d().find_next(&others.back()), 0);
  EXPECT_STREQ(others.back().name, "B");
}

TEST_F(DosFind, RelativeToTheCurrentDirectory) {
  put_file(path("SUB/DEEP/F.TXT"), "x");
  ASSERT_EQ(d().chdir("SUB"), 0);
  EXPECT_EQ(join(names("DEEP\\*.*", 0)), "F.TXT");
  EXPECT_EQ(join(names("..\\*.*", 0x10)), "SUB");
  // Without a backslash after the drive the pattern starts from the current directory, SUB, hence
  // the dot entries. The line before climbs to the root, which has none.
  EXPECT_EQ(join(names("C:*.*", 0x10)), ". .. DEEP");
}

}  // namespace
