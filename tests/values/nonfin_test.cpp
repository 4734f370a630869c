// The words of a number that is not finite, as the companions write and read
// them: written and read back alike, read in any case, and nothing else read.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "values/convert.h"

namespace {

TEST(NonFinite, TheWordsAreWrittenAndReadBack) {
  EXPECT_STREQ(values::nonfinite_text(std::nan("")), "NaN");
  EXPECT_STREQ(values::nonfinite_text(HUGE_VAL), "Infinity");
  EXPECT_STREQ(values::nonfinite_text(-HUGE_VAL), "-Infinity");
  EXPECT_EQ(values::nonfinite_text(0.0), nullptr);
  EXPECT_EQ(values::nonfinite_text(-1e308), nullptr);

  struct Case {
    const char* text;
    int kind;  // 0 not read, 1 NaN, 2 +inf, 3 -inf
  } cases[] = {
      {"NaN", 1},       {"nan", 1},       {"Infinity", 2}, {"INFINITY", 2},
      {"-Infinity", 3}, {"-infinity", 3}, {"", 0},         {"Inf", 0},
      {"-Inf", 0},      {"Infinity ", 0}, {"+Infinity", 0}, {"1.5", 0},
      {"-NaN", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    double v = 7.0;
    const bool read = values::nonfinite_read(c.text, static_cast<int>(std::strlen(c.text)), v);
    EXPECT_EQ(read, c.kind != 0);
    switch (c.kind) {
      case 0: EXPECT_EQ(v, 7.0); break;
      case 1: EXPECT_TRUE(std::isnan(v)); break;
      case 2: EXPECT_TRUE(std::isinf(v) && v > 0); break;
      case 3: EXPECT_TRUE(std::isinf(v) && v < 0); break;
    }
  }
}

}  // namespace
