// CURRENCY arithmetic: sum, difference, sign normalisation and the value as
// a DOUBLE number of smallest units.  A null operand gives null, and so does
// a result that needs a seventeenth digit.
#include "values/currency.h"

namespace values {

namespace {
bool in_range(int64_t u) { return u > -kCurrencyLimit && u < kCurrencyLimit; }
}  // namespace

Currency numadd(const Currency& a, const Currency& b) {
  if (curnull(a) || curnull(b)) return curnul();
  int64_t s = curunits(a) + curunits(b);
  return in_range(s) ? curfrom(s) : curnul();
}

Currency numsub(const Currency& a, const Currency& b) {
  // The null test comes first: negating the marker's words would hide it.
  if (curnull(a) || curnull(b)) return curnul();
  int64_t s = curunits(a) - curunits(b);
  return in_range(s) ? curfrom(s) : curnul();
}

void numfix(Currency& value) {
  if (curnull(value)) return;
  int64_t u = curunits(value);
  if (in_range(u)) value = curfrom(u);
}

double dubfrn(const Currency& value) { return static_cast<double>(curunits(value)); }

}  // namespace values
