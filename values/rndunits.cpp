// Rounding of an amount to whole smallest currency units, once, half away
// from zero, on the shortest decimal form of the number (the digits that
// identify it), so 99.995 with two decimals is 10000 units and 0.0049 is 0.
#include <charconv>
#include <cmath>
#include <string>

#include "values/convert.h"
#include "values/types.h"

namespace values {
namespace {

bool round_digits(const char* buf, const char* end, int decimals, int64_t& units) {
  bool neg = false;
  std::string digits;
  const char* p = buf;
  if (p < end && *p == '-') {
    neg = true;
    ++p;
  }
  for (; p < end && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits += *p;
  // The exponent ends where the converted text ends (the buffer is not
  // terminated, so nothing after it may be read).
  int exp = 0;
  if (p < end) {
    const char* q = p + 1;
    if (q < end && *q == '+') ++q;
    std::from_chars(q, end, exp);
  }
  int first = exp + decimals;  // place value of the first digit
  if (first >= 16) return false;
  int64_t u = 0;
  for (int place = first, i = 0; place >= 0; --place, ++i)
    u = u * 10 + (i < static_cast<int>(digits.size()) ? digits[static_cast<size_t>(i)] - '0' : 0);
  int r = first + 1;  // index of the digit at place -1
  if (r >= 0 && r < static_cast<int>(digits.size()) && digits[static_cast<size_t>(r)] >= '5') ++u;
  if (u >= kCurrencyLimit) return false;
  units = neg ? -u : u;
  return true;
}

// The amount in smallest units when that is plain to see: well inside 32
// bits and not within 1e-4 of a half, where rounding the binary value and
// rounding its shortest decimal form cannot differ (the two lie within a few
// units in the last place, far below 1e-4 there).  False when the decimal
// form has to decide.
bool rndfast(double amount, int decimals, int64_t& units) {
  if (decimals < 0 || decimals > 15) return false;
  const double u = std::fabs(amount) * static_cast<double>(pow10i(decimals));
  if (!(u < 4294967296.0)) return false;
  const double whole = std::floor(u);
  const double frac = u - whole;
  if (std::fabs(frac - 0.5) <= 1e-4) return false;
  const int64_t n = static_cast<int64_t>(whole) + (frac > 0.5 ? 1 : 0);
  units = amount < 0 ? -n : n;
  return true;
}

}  // namespace

bool rndunits(double amount, int decimals, int64_t& units) {
  units = 0;
  if (!std::isfinite(amount)) return false;
  if (rndfast(amount, decimals, units)) return true;
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, amount, std::chars_format::scientific);
  return round_digits(buf, r.ptr, decimals, units);
}

bool rndunits(float amount, int decimals, int64_t& units) {
  units = 0;
  if (!std::isfinite(amount)) return false;
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, amount, std::chars_format::scientific);
  return round_digits(buf, r.ptr, decimals, units);
}

}  // namespace values
