// INTEGER text to value: blanks anywhere, one leading sign, at most nine
// significant digits (so every value read lies in -999,999,999..999,999,999).
#include "values/convert.h"

namespace values {

int intmov(const char* text, int start, int len, int32_t& value) {
  value = 0;
  if (start < 1 || len < 0) return -1;
  bool neg = false, sign = false, digit = false;
  int significant = 0;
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
    if (v == 0 && c == '0') continue;  // a leading zero adds no digit
    if (++significant > 9) return -1;
    v = v * 10 + (c - '0');
  }
  value = neg ? -v : v;
  return 0;
}

}  // namespace values
