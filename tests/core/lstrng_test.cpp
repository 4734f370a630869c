// The text search by collation weight.
#include <gtest/gtest.h>

#include <cstring>

#include "core/lstrng.h"
#include "ui/messages/message.h"

namespace {

class Lstrng : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(core::CHRTAB, 0, sizeof core::CHRTAB);
    for (int c = 0; c < 256; ++c) core::CHRTAB[2 + c] = static_cast<uint8_t>((c >= 'a' && c <= 'z') ? c - 32 : c);
    core::CHRTAB[2 + 0x84] = 'A';  // a character that weighs as "A"
  }
};

TEST_F(Lstrng, Table) {
  struct Case {
    const char* text;
    int start, len;
    const char* pat;
    int result;
  } cases[] = {
      {"HELLO WORLD", 1, 11, "WORLD", 7},
      {"hello world", 1, 11, "WORLD", 7},  // case folded by the weights
      {"ABCABC", 1, 6, "BC", 2},
      {"ABCABC", 3, 4, "BC", 5},           // from the start position
      {"ABCABC", 1, 5, "BC", 2},
      {"ABCABC", 4, 2, "BC", 0},           // the pattern must lie inside the range
      {"ABCABC", 4, 3, "BC", 5},
      {"ABC", 1, 3, "ABCD", 0},
      {"ABC", 1, 3, "", 0},
      {"ABC", 0, 3, "A", 0},
      {"ABC", 1, 0, "A", 0},
      {"X\x84Y", 1, 3, "XAY", 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(core::lstrng(c.text, c.start, c.len, c.pat, static_cast<int>(std::strlen(c.pat))), c.result)
        << c.text << " / " << c.pat;
}

TEST_F(Lstrng, NeverReadsPastTheRange) {
  char text[4] = {'A', 'B', 'C', 'D'};
  EXPECT_EQ(core::lstrng(text, 2, 2, "CD", 2), 0);
  EXPECT_EQ(core::lstrng(text, 2, 3, "CD", 2), 3);
  EXPECT_TRUE(core::wteq("abc", "ABC", 3));
  EXPECT_FALSE(core::wteq("abd", "ABC", 3));
}

}  // namespace
