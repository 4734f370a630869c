// Whole numbers from DOUBLE arguments: rounding and truncation into 16 and
// 32 bits, clamped at both ends, NaN as 0.
#include <gtest/gtest.h>

#include <cstdint>

#include "expr/functions/fnargs.h"

namespace {

using namespace expr;

// Runs one table of doubles through the four conversions, rounding halves away from zero or
// truncating. The 16-bit and 32-bit limits apply separately: 32767.5 stays 32767 in rnd16 but
// becomes 32768 in rnd32.
TEST(Fnargs, WholeNumbersAreClampedBeforeConversion) {
  struct Row {
    double x;
    int r16, t16;
    int32_t r32, t32;
  } rows[] = {
      {2.5, 3, 2, 3, 2},
      {-2.5, -3, -2, -3, -2},
      {0.49999999999999994, 0, 0, 0, 0},
      {32767.4, 32767, 32767, 32767, 32767},
      {32767.5, 32767, 32767, 32768, 32767},
      {-32768.5, -32768, -32768, -32769, -32768},
      {40000, 32767, 32767, 40000, 40000},
      {-1e300, -32768, -32768, INT32_MIN, INT32_MIN},
      {1e300, 32767, 32767, INT32_MAX, INT32_MAX},
      {2147483647.5, 32767, 32767, INT32_MAX, INT32_MAX},
      {__builtin_nan(""), 0, 0, 0, 0},
      {__builtin_inf(), 32767, 32767, INT32_MAX, INT32_MAX},
  };
  for (const Row& r : rows) {
    // Adding 0.5 and truncating would fail for 0.49999999999999994, because that sum is 1.0 in
    // double arithmetic.
    EXPECT_EQ(rnd16(r.x), r.r16) << r.x;
    EXPECT_EQ(trc16(r.x), r.t16) << r.x;
    EXPECT_EQ(rnd32(r.x), r.r32) << r.x;
    EXPECT_EQ(trc32(r.x), r.t32) << r.x;
  }
}

}  // namespace
