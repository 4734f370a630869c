// CURRENCY text to value: digits, one leading "-", blanks, "+", the
// currency symbol and the thousands separator skipped, the decimal point of
// NUMFMT, and an optional decimal exponent.  Digits beyond the decimal
// places are dropped without rounding; more significant digits than the
// sixteen a value holds are refused.
#include <cstring>
#include <string>

#include "core/dbstat.h"
#include "core/pool.h"
#include "values/convert.h"
#include "values/currency.h"
#include "values/settings.h"

namespace values {

int nummov(const char* digits, int ndigits, int keep, Currency& value) {
  value = Currency{};
  bool neg = false, seen_digit = false;
  std::string kept;
  for (int i = 0; i < ndigits; ++i) {
    char c = digits[i];
    if (c == '-') {
      if (neg || seen_digit) return 24;
      neg = true;
    } else if (c >= '0' && c <= '9') {
      seen_digit = true;
      if (static_cast<int>(kept.size()) < keep) kept += c;
    } else {
      return 24;
    }
  }
  // Missing digits are zeros; they are counted, not written out, so a large
  // exponent costs nothing.
  const int64_t pad = keep - static_cast<int64_t>(kept.size());
  size_t first = kept.find_first_not_of('0');
  if (first == std::string::npos) return 0;  // zero, however many zeros follow
  if (static_cast<int64_t>(kept.size() - first) + (pad > 0 ? pad : 0) > 16) return 24;
  int64_t units = 0;
  for (size_t i = first; i < kept.size(); ++i) units = units * 10 + (kept[i] - '0');
  for (int64_t i = 0; i < pad; ++i) units *= 10;
  value = curfrom(neg ? -units : units);
  return 0;
}

int dolin(const char* text, int len, Currency& value) {
  value = Currency{};
  core::DBSTAT = 0;
  const int d = curdec();
  int symlen = CURFMT.symbol_len;
  if (symlen < 0) symlen = 0;
  if (symlen > 4) symlen = 4;
  const char thousands = NUMFMT[0];
  const char point = NUMFMT[1];
  std::string collected;
  int ndig = 0;
  int keep = -1;
  bool seen_point = false;
  auto fail = [&]() {
    value = Currency{};
    core::DBSTAT = 24;
    return 24;
  };
  for (int i = 0; i < len; ++i) {
    char c = text[i];
    if (symlen > 0 && i + symlen <= len && std::memcmp(text + i, CURFMT.symbol, static_cast<size_t>(symlen)) == 0) {
      i += symlen - 1;
      continue;
    }
    if (c >= '0' && c <= '9') {
      if (++ndig > 20) return fail();
      collected += c;
    } else if (c == '-') {
      collected += c;
    } else if (c == ' ' || c == '+') {
      continue;
    } else if (c == thousands) {
      continue;
    } else if (c == point) {
      if (seen_point) return fail();
      seen_point = true;
      keep = ndig + d;
    } else if ((c == 'E' || c == 'e') && i > 0) {
      int32_t exp = 0;
      if (intmov(text, i + 2, len - i - 1, exp) != 0) return fail();
      int32_t k = seen_point ? exp + keep : exp + d + ndig;
      if (k <= 0) return fail();
      keep = k;
      break;
    } else {
      return fail();
    }
  }
  if (keep < 0) keep = ndig + d;
  if (nummov(collected.data(), static_cast<int>(collected.size()), keep, value) != 0) return fail();
  return 0;
}

}  // namespace values
