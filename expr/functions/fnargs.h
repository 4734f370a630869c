// Whole numbers from the DOUBLE arguments of the expression functions.  The
// value is clamped into the target range before it is converted, so a huge
// or non-finite argument never overflows an integer (a NaN gives 0).
#pragma once

#include <cstdint>

namespace expr {

[[nodiscard]] int16_t rnd16(double x);  // nearest, halves away from zero
[[nodiscard]] int32_t rnd32(double x);
[[nodiscard]] int16_t trc16(double x);  // toward zero
[[nodiscard]] int32_t trc32(double x);

}  // namespace expr
