// DOS function 29h (control byte 0): drive, name and extension fields, "*"
// and "?", and the count of characters taken.
#include <string>

#include <gtest/gtest.h>

#include "host/dos/dos.h"

namespace {

// Runs a table of texts through parse_fcb_name and compares the returned count, the drive number,
// the space-padded name and extension and the wildcard flag. Each row holds one text with its
// expected results; a null text must act like an empty one.
struct Case {
  const char* text;
  int consumed;
  // 0 when no drive is given, 1 for A, 3 for C; in 1:FILE the digit is taken as the name instead.
  int drive;
  const char* name;  // 8 characters
  const char* ext;   // 3 characters
  bool wild;
};

const Case kCases[] = {
    {"SALES1.QDF", 10, 0, "SALES1  ", "QDF", false},
    {"sales1.qdf", 10, 0, "SALES1  ", "QDF", false},
    {"C:X.Y", 5, 3, "X       ", "Y  ", false},
    {"a:readme", 8, 1, "README  ", "   ", false},
    {"*.*", 3, 0, "????????", "???", true},
    {"*", 1, 0, "????????", "   ", true},
    {"A*B.T*X", 7, 0, "A???????", "T??", true},
    {"?B.??", 5, 0, "?B      ", "?? ", true},
    {"LETTER10.DOCX", 12, 0, "LETTER10", "DOC", false},
    {"TOOLONGNAME.TXT", 8, 0, "TOOLONGN", "   ", false},
    {"A+B.TXT", 1, 0, "A       ", "   ", false},
    {"NAME EXT", 4, 0, "NAME    ", "   ", false},
    {"X;Y", 1, 0, "X       ", "   ", false},
    {"X.Y.Z", 3, 0, "X       ", "Y  ", false},
    {"", 0, 0, "        ", "   ", false},
    {".", 1, 0, "        ", "   ", false},
    {"1:FILE", 1, 0, "1       ", "   ", false},
    {"C:", 2, 3, "        ", "   ", false},
    {"F[1].TXT", 1, 0, "F       ", "   ", false},
    {"A|B", 1, 0, "A       ", "   ", false},
    {"A\"B", 1, 0, "A       ", "   ", false},
    {"A\tB", 1, 0, "A       ", "   ", false},
    {"~$%&.!@#", 8, 0, "~$%&    ", "!@#", false},
};

TEST(DosFcb, ParseTable) {
  for (const Case& c : kCases) {
    host::FcbName f;
    // Starts as the opposite of the expected value, so a parser that leaves the flag unset fails
    // the row.
    bool wild = !c.wild;
    int n = host::parse_fcb_name(c.text, &f, &wild);
    // TOOLONGNAME.TXT stops after 8 characters and never reaches its extension, but LETTER10.DOCX
    // takes 8 + 1 + 3 = 12 and leaves the X.
    EXPECT_EQ(n, c.consumed) << c.text;
    EXPECT_EQ(f.drive, c.drive) << c.text;
    EXPECT_EQ(std::string(f.name, 8), c.name) << c.text;
    EXPECT_EQ(std::string(f.ext, 3), c.ext) << c.text;
    EXPECT_EQ(wild, c.wild) << c.text;
  }
}

TEST(DosFcb, NullTextIsEmpty) {
  host::FcbName f;
  bool wild = true;
  EXPECT_EQ(host::parse_fcb_name(nullptr, &f, &wild), 0);
  EXPECT_FALSE(wild);
  EXPECT_EQ(std::string(f.name, 8), "        ");
}

}  // namespace
