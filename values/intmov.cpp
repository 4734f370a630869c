// INTEGER text to value: blanks anywhere, one leading sign, at most nine
// digits (so every value read lies in -999,999,999..999,999,999, and a
// longer number is refused rather than wrapped).
#include "values/convert.h"

namespace values {

int intmov(const char* text, int start, int len, int32_t& value) {
  value = 0;
  if (start < 1 || len < 0) return -1;
  bool neg = false, sign = false, digit = false;
  int digits = 0;
  int32_t v = 0;
  for (int i = start - 1; i < start - 1 + len; ++i) {
    char c = text[i];
    if (c == ' ') continue;
    if (c == '+' || c == '-') {
      if (sign || digit) return -1;
      sign = true;
      neg = c == '-';
      continue;
    }
    if (c < '0' || c > '9') return -1;
    digit = true;
    if (++digits > 9) return -1;
    v = v * 10 + (c - '0');
  }
  value = neg ? -v : v;
  return 0;
}

}  // namespace values
