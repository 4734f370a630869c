// Text search and compare by the collation weights of DEFAULT.MSG.
#include "core/lstrng.h"

#include "core/chrtab.h"

namespace core {

bool wteq(const char* a, const char* b, int n) {
  const uint8_t* w = core::weights();
  for (int i = 0; i < n; ++i)
    if (w[static_cast<uint8_t>(a[i])] != w[static_cast<uint8_t>(b[i])]) return false;
  return true;
}

int lstrng(const char* text, int start, int len, const char* pattern, int patlen) {
  if (start < 1 || len <= 0 || patlen <= 0 || patlen > len) return 0;
  const int first = start - 1;
  const int last = first + len - patlen;  // last index where the pattern fits
  for (int i = first; i <= last; ++i)
    if (wteq(text + i, pattern, patlen)) return i + 1;
  return 0;
}

}  // namespace core
