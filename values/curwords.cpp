// The CURRENCY internal form: loading and storing the four words, the
// amount in smallest units and back, and the decimal places in use.
#include "core/le.h"
#include "values/settings.h"
#include "values/types.h"

namespace values {

Currency curget(const uint8_t* p) {
  Currency c;
  for (int i = 0; i < 4; ++i) c.w[i] = core::get16(p + 2 * i);
  return c;
}

void curput(uint8_t* p, const Currency& c) {
  for (int i = 0; i < 4; ++i) core::put16(p + 2 * i, c.w[i]);
}

bool curnull(const Currency& c) {
  uint8_t b[8];
  curput(b, c);
  return isnull(b);
}

Currency curnul() {
  uint8_t b[8] = {};
  setnul(b);
  return curget(b);
}

int64_t curunits(const Currency& c) {
  return ((static_cast<int64_t>(c.w[3]) * 10000 + c.w[2]) * 10000 + c.w[1]) * 10000 + c.w[0];
}

Currency curfrom(int64_t units) {
  Currency c;
  for (int i = 0; i < 4; ++i) {
    c.w[i] = static_cast<int16_t>(units % 10000);  // keeps the sign of units
    units /= 10000;
  }
  return c;
}

int curdec() {
  int d = CURFMT.decimals;
  return d < 0 ? 0 : (d > 15 ? 15 : d);
}

int64_t pow10i(int n) {
  int64_t p = 1;
  for (int i = 0; i < n && i < 18; ++i) p *= 10;
  return p;
}

}  // namespace values
