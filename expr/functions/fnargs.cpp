// Whole numbers from DOUBLE arguments.  The value is clamped into the target
// range before it is converted, so a huge or non-finite argument never
// overflows an integer.
#include <cmath>
#include <cstdint>

#include "expr/functions/fnargs.h"

namespace expr {

namespace {
double clampd(double x, double lo, double hi) {
  if (std::isnan(x)) return 0.0;
  return x < lo ? lo : (x > hi ? hi : x);
}
}  // namespace

// The clamped value is a whole number at each end of the range, so rounding
// or truncating it stays inside.
int16_t rnd16(double x) { return static_cast<int16_t>(std::round(clampd(x, -32768.0, 32767.0))); }
int32_t rnd32(double x) { return static_cast<int32_t>(std::round(clampd(x, -2147483648.0, 2147483647.0))); }
int16_t trc16(double x) { return static_cast<int16_t>(std::trunc(clampd(x, -32768.0, 32767.0))); }
int32_t trc32(double x) { return static_cast<int32_t>(std::trunc(clampd(x, -2147483648.0, 2147483647.0))); }

}  // namespace expr
