// Day numbers of the proleptic Gregorian calendar: day 1 is 1 January
// -3999, day 5,113,029 is 31 December 9999.  Both directions rewrite the
// February entry of DATFMT for the year at hand.
#include "values/dates.h"
#include "values/settings.h"

namespace values {

namespace {
// Floor division and remainder, so day numbers below 1 still split sanely.
int64_t fdiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
}  // namespace

bool leap(int year) { return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0); }

int32_t ymdday(int year, int month, int day) {
  DATFMT.month_len[1] = static_cast<int16_t>(leap(year) ? 29 : 28);
  if (month < 1 || month > 12 || day < 1 || day > DATFMT.month_len[month - 1]) return 0;
  int64_t y = static_cast<int64_t>(year) + 3999;
  int64_t q400 = fdiv(y, 400);
  int64_t r400 = y - 400 * q400;
  int64_t days = q400 * 146097 + (r400 / 100) * 36524 + ((r400 % 100) / 4) * 1461 + (r400 % 4) * 365;
  for (int m = 1; m < month; ++m) days += DATFMT.month_len[m - 1];
  days += day;
  if (days < 1 || days > INT32_MAX) return 0;
  return static_cast<int32_t>(days);
}

void dayymd(int32_t day, int& year, int& month, int& mday) {
  int64_t n = day;
  int64_t q400 = fdiv(n, 146097);
  int64_t r = n - q400 * 146097;
  int64_t q100 = r / 36524;
  r -= q100 * 36524;
  int64_t q4 = r / 1461;
  r -= q4 * 1461;
  int64_t q1 = r / 365;
  int64_t doy = r - q1 * 365;
  year = static_cast<int>(400 * q400 + 100 * q100 + 4 * q4 + q1 - 3999);
  if (doy == 0) {
    year -= 1;
    DATFMT.month_len[1] = static_cast<int16_t>(leap(year) ? 29 : 28);
    month = 12;
    mday = (q1 == 4 || q100 == 4) ? 30 : 31;
    return;
  }
  DATFMT.month_len[1] = static_cast<int16_t>(leap(year) ? 29 : 28);
  month = 1;
  while (month < 12 && doy > DATFMT.month_len[month - 1]) {
    doy -= DATFMT.month_len[month - 1];
    ++month;
  }
  mday = static_cast<int>(doy);
}

}  // namespace values
