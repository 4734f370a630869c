// The helpers of the DOS commands: name templates, wildcard test, directory
// fix-up, the listing line against hand-built find records, text lines of
// a buffered file, the open-database test and the device-aware find.
#include <filesystem>

#include "dos_env.h"
#include "macros/bfile.h"

namespace {

using dostest::DosEnv;

// A find record as DOS fills it.
host::FindData entry(const char* name, uint8_t attr, uint32_t size, int y, int mo, int d, int h,
                     int mi) {
  host::FindData fd;
  fd.reserved[0] = 3;  // a real search
  fd.attr = attr;
  fd.size = size;
  // DOS packs the date as years since 1980 above four month bits and five day bits: 3 March 1992
  // gives 12<<9 | 3<<5 | 3 = 6243. The time holds the hour from bit 11 and the minutes from bit 5;
  // the low five bits, the seconds, stay zero.
  fd.date = static_cast<uint16_t>(((y - 1980) << 9) | (mo << 5) | d);
  fd.time = static_cast<uint16_t>((h << 11) | (mi << 5));
  // At most 12 characters are copied, the length of a full 8.3 name. Shorter names, as all here
  // are, get zero padding that ends the string.
  std::strncpy(fd.name, name, 12);
  return fd;
}

TEST(Afnfix, QuestionMarksKeepTheNamesCharacters) {
  struct Case {
    const char* tmpl;
    const char* name;
    const char* want;
  } cases[] = {
      {"B???????", "ALPHA   ", "BLPHA   "},
      {"????????", "ALPHA   ", "ALPHA   "},
      {"NEW     ", "ALPHA   ", "NEW     "},
      {"X?Y?????", "ABCDEFGH", "XBYDEFGH"},
      {".???", ".TXT", ".TXT"},
      {".???", "    ", ".   "},
      {".BAK", ".TXT", ".BAK"},
  };
  for (const auto& c : cases) {
    int n = static_cast<int>(std::strlen(c.tmpl));
    // The '#' filler makes any position afnfix fails to write show up in the comparison.
    std::string out(static_cast<size_t>(n), '#');
    doscmd::afnfix(out.data(), c.tmpl, c.name, n);
    EXPECT_EQ(out, c.want) << c.tmpl << " on " << c.name;
  }
}

TEST(Wcfn, FindsEitherWildcard) {
  EXPECT_EQ(doscmd::wcfn("A*.TXT", 6), 1);
  EXPECT_EQ(doscmd::wcfn("A?.TXT", 6), 1);
  EXPECT_EQ(doscmd::wcfn("AB.TXT", 6), 0);
  EXPECT_EQ(doscmd::wcfn("AB.TXT*", 6), 0);  // only the given length counts
}

// Status 1 goes with a changed name. It needs the directory attribute and a name that is neither
// empty nor holds a wildcard; a backslash already at the end is not doubled.
TEST(Dirfix, AppendsTheFilesOfADirectoryOnly) {
  struct Case {
    const char* name;
    uint8_t attr;
    int status;
    const char* want;
  } cases[] = {
      {"C:\\SUB", host::kAttrDirectory, 1, "C:\\SUB\\*.*"},
      {"C:\\SUB\\", host::kAttrDirectory, 1, "C:\\SUB\\*.*"},
      {"C:\\S*", host::kAttrDirectory, 0, "C:\\S*"},
      {"C:\\FILE", host::kAttrArchive, 0, "C:\\FILE"},
      {"", host::kAttrDirectory, 0, ""},
  };
  for (const auto& c : cases) {
    char name[80];
    core::setfield(name, 80, c.name);
    host::FindData fd = entry("X", c.attr, 0, 1990, 1, 1, 0, 0);
    // Starting from -1 proves that dirfix sets the status itself, also when it leaves the name
    // alone.
    int st = -1;
    doscmd::dirfix(name, fd, st);
    EXPECT_EQ(st, c.status) << c.name;
    EXPECT_EQ(core::trimmed(name, 80), c.want);
  }
  // No room left in the 80 characters: the name stays.
  char full[80];
  std::memset(full, 'A', 80);
  host::FindData fd = entry("X", host::kAttrDirectory, 0, 1990, 1, 1, 0, 0);
  int st = -1;
  doscmd::dirfix(full, fd, st);
  EXPECT_EQ(st, 0);
}

TEST(Lstlin, FileLineHasNameExtensionSizeDateAndTime) {
  // 3 March 1992 at 14:05.
  host::FindData fd = entry("REPORT.TXT", host::kAttrArchive, 1234, 1992, 3, 3, 14, 5);
  // The line has 39 columns: the name in 8, a blank, the extension in 3, the size right-aligned in
  // 9, then 18 for date and time.
  EXPECT_EQ(doscmd::lstlin(fd), "REPORT   TXT     1234   3-03-92   2:05p");
}

TEST(Lstlin, DateAndTimeFields) {
  struct Case {
    int y, mo, d, h, mi;
    const char* want;  // the 18 date and time characters
  } cases[] = {
      {1992, 3, 3, 14, 5, "   3-03-92   2:05p"},
      {2026, 11, 30, 9, 41, "  11-30-26   9:41a"},  // (46 + 80) mod 100
      {1999, 12, 31, 0, 0, "  12-31-99  12:00a"},   // midnight
      {2000, 1, 1, 12, 30, "   1-01-00  12:30p"},   // noon
      {1980, 1, 1, 23, 59, "   1-01-80  11:59p"},
  };
  for (const auto& c : cases) {
    host::FindData fd = entry("A", host::kAttrArchive, 0, c.y, c.mo, c.d, c.h, c.mi);
    std::string line = doscmd::lstlin(fd);
    // This must stop the test on a short line, since substr(21) throws when the line has fewer
    // than 21 characters.
    ASSERT_EQ(line.size(), 39u);
    EXPECT_EQ(line.substr(21), c.want) << c.y;
  }
}

TEST(Lstlin, DirectoryAndLargeAndExtensionlessFiles) {
  host::FindData d = entry("SUBDIR.X", host::kAttrDirectory, 0, 1992, 3, 3, 14, 5);
  // A directory's name is kept whole with its dot instead of being split into name and extension
  // columns, and <DIR> stands in the size columns.
  EXPECT_EQ(doscmd::lstlin(d).substr(0, 21), "SUBDIR.X     <DIR>   ");
  host::FindData dots = entry("..", host::kAttrDirectory, 0, 1992, 3, 3, 14, 5);
  EXPECT_EQ(doscmd::lstlin(dots).substr(0, 21), "..           <DIR>   ");
  host::FindData plain = entry("README", host::kAttrArchive, 7, 1992, 3, 3, 14, 5);
  EXPECT_EQ(doscmd::lstlin(plain).substr(0, 21), "README              7");
  host::FindData big = entry("BIG.DAT", host::kAttrArchive, 4000000000u, 1992, 3, 3, 14, 5);
  // 4000000000 has ten digits and the size field nine, so a star marks the overflow and the last
  // eight digits follow.
  EXPECT_EQ(doscmd::lstlin(big).substr(0, 21), "BIG      DAT*00000000");
}

class ReadhTest : public DosEnv {
 protected:
  // All lines readh gives for the bytes, each with its status.
  std::vector<std::string> lines_of(const std::string& bytes, int width = 79) {
    write("T.TXT", bytes);
    macros::Fcb fcb;
    uint8_t buffer[16];  // small, so lines cross buffer refills
    int st = 0;
    macros::fcbopn(name80("C:\\T.TXT").c_str(), fcb, buffer, sizeof buffer, 1, 32, st);
    EXPECT_EQ(st, 0);
    std::vector<std::string> out;
    // The bound ends the loop even if readh never reports the end; no text used here has more than
    // three lines.
    for (int guard = 0; guard < 100; ++guard) {
      // The '#' filler means readh has to blank the rest of the line itself, or the trimmed text
      // would not match.
      std::vector<char> line(static_cast<size_t>(width), '#');
      readh(fcb, line.data(), width, st);
      // A line that comes with a non-zero status is not collected, so a last line without a line
      // end must still arrive with status 0.
      if (st != 0) break;
      out.push_back(core::trimmed(line.data(), width));
    }
    (void)macros::fcbclo(fcb);
    return out;
  }
  static void readh(macros::Fcb& f, char* l, int w, int& s) { doscmd::readh(f, l, w, s); }
  // Pads to the 80-character name field. The name must not be longer than 80, because the unsigned
  // subtraction would wrap.
  static std::string name80(const std::string& s) { return s + std::string(80 - s.size(), ' '); }
};

TEST_F(ReadhTest, LineEndsOfEveryKind) {
  using V = std::vector<std::string>;
  // A CR and an LF side by side, in either order, make one line end, while the same character
  // twice makes two with an empty line between.
  EXPECT_EQ(lines_of("A\r\nB\r\n"), (V{"A", "B"}));
  EXPECT_EQ(lines_of("A\nB\n"), (V{"A", "B"}));
  EXPECT_EQ(lines_of("A\rB\r"), (V{"A", "B"}));
  EXPECT_EQ(lines_of("A\n\rB"), (V{"A", "B"}));        // LF CR is one end
  EXPECT_EQ(lines_of("A\r\rB"), (V{"A", "", "B"}));     // two CRs, two lines
  EXPECT_EQ(lines_of("A\n\nB"), (V{"A", "", "B"}));
  EXPECT_EQ(lines_of("LAST"), (V{"LAST"}));             // no line end at the end
  EXPECT_EQ(lines_of(""), V{});
}

TEST_F(ReadhTest, EndOfFileByteEndsTheText) {
  using V = std::vector<std::string>;
  // With the end byte at the start of a line no empty line is returned for it.
  EXPECT_EQ(lines_of("A\r\n\x1aHIDDEN\r\n"), (V{"A"}));
  // Inside a line it ends that line and everything after it.
  EXPECT_EQ(lines_of("AB\x1a" "CD\r\nEF\r\n"), (V{"AB"}));
}

TEST_F(ReadhTest, BytesPastTheWidthAreDropped) {
  std::string longline(100, 'x');
  // The 21 characters past column 79 are skipped up to the line end, so they don't come back as a
  // line of their own.
  auto v = lines_of(longline + "\r\nNEXT\r\n", 79);
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0], std::string(79, 'x'));
  EXPECT_EQ(v[1], "NEXT");
}

class EqvdbnTest : public DosEnv {};

TEST_F(EqvdbnTest, AllThreeFilesAndOnlyThose) {
  dir_.damaged_on_purpose();  // files named as a database's that are not one
  std::string n1 = "C:\\SALES1.QDF";
  EXPECT_FALSE(doscmd::eqvdbn(n1.data(), static_cast<int>(n1.size())));  // nothing open
  // Only the path of SALES1.QDF is recorded, with digit_pos 9, the 1-based place of its '1'. The
  // other two files have no record of their own.
  open_database();
  for (const char* n : {"C:\\SALES1.QDF", "C:\\SALES2.QDF", "C:\\SALES3.QDF", "c:\\sales2.qdf"})
    EXPECT_TRUE(doscmd::eqvdbn(n, static_cast<int>(std::strlen(n)))) << n;
  // These near misses exist on disk, so their rejection can't be put down to a missing file.
  write("SALES4.QDF", "x");
  write("SALES1.QDX", "x");
  for (const char* n : {"C:\\SALES4.QDF", "C:\\SALES1.QDX", "C:\\SALES", "C:\\SALES1.QDF\\X"})
    EXPECT_FALSE(doscmd::eqvdbn(n, static_cast<int>(std::strlen(n)))) << n;
}

TEST_F(EqvdbnTest, OtherSpellingsAndLinksAreTheSameFile) {
  dir_.damaged_on_purpose();  // files named as a database's that are not one
  open_database();
  mkdir("SUB");
  // Neither link's name resembles the database's, so only the identity of the file behind it can
  // give a match.
  std::filesystem::create_hard_link(path("SALES3.QDF"), path("SUB/HARD.QDF"));
  std::filesystem::create_symlink(path("SALES2.QDF"), path("SOFT.QDF"));
  for (const char* n : {"C:\\SUB\\..\\SALES1.QDF", "C:\\SUB\\HARD.QDF", "C:\\SOFT.QDF"})
    EXPECT_TRUE(doscmd::eqvdbn(n, static_cast<int>(std::strlen(n)))) << n;
  host::dos().chdir("C:\\SUB");
  const char* rel = "HARD.QDF";
  EXPECT_TRUE(doscmd::eqvdbn(rel, 8));
}

class FrstfxTest : public DosEnv {};

TEST_F(FrstfxTest, DevicesCountAsFoundAndHaveNoNext) {
  for (const char* dev : {"NUL", "C:\\PRN", "CON"}) {
    host::FindData fd;
    // A non-zero start value shows that frstfx itself clears the attribute for a device.
    fd.attr = 0x55;
    ASSERT_EQ(doscmd::frstfx(fd, dev, 0xFF), 0) << dev;
    EXPECT_TRUE(doscmd::is_device(fd));
    EXPECT_EQ(fd.attr, 0);
    std::string leaf = dev;
    // The record holds just the part after the last backslash or colon: C:\PRN gives PRN, and NUL
    // stays as it is.
    leaf = leaf.substr(leaf.find_last_of("\\:") == std::string::npos ? 0 : leaf.find_last_of("\\:") + 1);
    EXPECT_STREQ(fd.name, leaf.c_str());
    EXPECT_EQ(doscmd::fndnxt(fd), host::kErrNoMoreFiles);
  }
}

TEST_F(FrstfxTest, FilesAreFoundByTheDosSearch) {
  write("A.TXT", "1");
  write("B.TXT", "22");
  host::FindData fd;
  ASSERT_EQ(doscmd::frstfx(fd, "C:\\*.TXT", 0xFF), 0);
  EXPECT_FALSE(doscmd::is_device(fd));
  EXPECT_STREQ(fd.name, "A.TXT");
  ASSERT_EQ(doscmd::fndnxt(fd), 0);
  EXPECT_STREQ(fd.name, "B.TXT");
  EXPECT_EQ(fd.size, 2u);
  EXPECT_EQ(doscmd::fndnxt(fd), host::kErrNoMoreFiles);
  // A first search without a match gives the same code as a search that has run out.
  EXPECT_EQ(doscmd::frstfx(fd, "C:\\NONE.TXT", 0xFF), host::kErrNoMoreFiles);
}

class SameFileTest : public DosEnv {};

TEST_F(SameFileTest, IdentityNotText) {
  write("A.TXT", "a");
  // Both files hold the same byte, so equal contents must not count as the same file.
  write("B.TXT", "a");
  mkdir("SUB");
  std::filesystem::create_hard_link(path("A.TXT"), path("SUB/L.TXT"));
  EXPECT_TRUE(host::same_file("C:\\A.TXT", "a.txt"));
  EXPECT_TRUE(host::same_file("C:\\A.TXT", "C:\\SUB\\L.TXT"));
  EXPECT_TRUE(host::same_file("C:\\SUB\\..\\A.TXT", "C:\\A.TXT"));
  EXPECT_FALSE(host::same_file("C:\\A.TXT", "C:\\B.TXT"));
  EXPECT_FALSE(host::same_file("C:\\A.TXT", "C:\\MISSING.TXT"));
  // Even identical text is no match when it names a device.
  EXPECT_FALSE(host::same_file("NUL", "NUL"));
  EXPECT_FALSE(host::same_file("Q:\\A.TXT", "C:\\A.TXT"));
}

}  // namespace
