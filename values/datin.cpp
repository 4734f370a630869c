// Date text to day number under the date orders of DATFMT: digits make up
// the components, letters name the month, other characters separate; an
// era text at the end marks the year.  Two-digit years are read with the
// pivot 00-68 = 2000-2068, 69-99 = 1969-1999.
#include <cstring>

#include "core/dbstat.h"
#include "core/lstrng.h"
#include "core/pool.h"
#include "core/text.h"
#include "values/dates.h"
#include "values/settings.h"
#include "values/textin.h"

namespace values {

namespace {
bool is_letter(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || u >= 128;
}
}  // namespace

int datin(const char* text, int len, int32_t& day) {
  day = 0;
  core::DBSTAT = 0;
  auto fail = [&]() {
    day = 0;
    core::DBSTAT = 23;
    return 23;
  };
  int n = core::lenb(text, len);
  int era = 0;
  if (ends_with_marker(text, n, DATVOC + kVocEraUpTo)) {
    era = -1;
    n -= core::lenb(DATVOC + kVocEraUpTo, 2);
  } else if (ends_with_marker(text, n, DATVOC + kVocEraAfter)) {
    era = 1;
    n -= core::lenb(DATVOC + kVocEraAfter, 2);
  }
  n = core::lenb(text, n);

  const int dord = comporder(DATFMT.day_order);
  const int mord = comporder(DATFMT.month_order);
  const bool four = DATFMT.year_order >= 10;
  const int yord = comporder(static_cast<int16_t>(four ? DATFMT.year_order - 10 : DATFMT.year_order));
  const int expected = (dord ? 1 : 0) + (mord ? 1 : 0) + (yord ? 1 : 0);
  if (expected == 0) return fail();

  // "." and ":" separate only when the picture itself uses them.
  int plen = DATFMT.pic_len;
  plen = plen < 0 ? 0 : (plen > kDatePicMax ? kDatePicMax : plen);
  const bool dot_ok = std::memchr(DATVOC + kVocPicture, '.', static_cast<size_t>(plen)) != nullptr;
  const bool colon_ok = std::memchr(DATVOC + kVocPicture, ':', static_cast<size_t>(plen)) != nullptr;

  int i = 0;
  while (i < n && text[i] == ' ') ++i;
  if (i >= n) return fail();
  const int first = i;
  int comp = 1;
  bool in_sep = false;
  long val[4] = {0, 0, 0, 0};
  char letters[3] = {' ', ' ', ' '};
  int nlet = 0;
  for (; i < n; ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      in_sep = false;
      val[comp] = val[comp] * 10 + (c - '0');
      if (val[comp] > 99999) return fail();
    } else if (is_letter(c)) {
      in_sep = false;
      if (comp != mord) return fail();
      if (nlet < 3) letters[nlet++] = c;
    } else {
      if ((c == '.' && !dot_ok) || (c == ':' && !colon_ok)) return fail();
      if (i == first) return fail();
      if (!in_sep) {
        if (++comp > expected) return fail();
        in_sep = true;
      }
    }
  }
  if (comp < expected) return fail();  // a component was left out

  int year;
  if (yord) {
    year = static_cast<int>(val[yord]);
    if (era < 0) year = -year;
    // A two-digit picture reads a year below 100 with the pivot; a year of
    // the era before the common era keeps its number.
    if (!four && era >= 0 && year < 100) year += year <= 68 ? 2000 : 1900;
  } else {
    int m, d;
    dayymd(qddate(), year, m, d);
  }
  if (year < -3999 || year > 9999) return fail();

  int month = 1;
  if (mord) {
    if (nlet > 0) {
      month = 0;
      for (int k = 1; k <= 12 && month == 0; ++k)
        if (core::wteq(letters, DATVOC + kVocMonths + 10 * (k - 1), 3)) month = k;
      if (month == 0) return fail();
    } else {
      if (val[mord] > 12) return fail();
      month = static_cast<int>(val[mord]);
    }
  }
  if (month < 1 || month > 12) return fail();
  int mday = 1;
  if (dord) {
    if (val[dord] > 31) return fail();
    mday = static_cast<int>(val[dord]);
  }
  // ymdday sets February for this year and refuses an impossible date.
  int32_t dn = ymdday(year, month, mday);
  if (dn == 0) return fail();
  day = dn;
  return 0;
}

}  // namespace values
