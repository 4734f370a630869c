// funcdt: the date and time functions 46-55.  Arguments are truncated toward
// zero first: the parts of a date or time to 16 bits, a DATE or TIME to 32.
// Day numbers below 1 (reachable through DATE - INTEGER) have no calendar
// date: the functions that split a date give null for them.
#include <cmath>

#include "expr/functions/fnargs.h"
#include "expr/functions/functab.h"
#include "values/dates.h"
#include "values/types.h"

namespace expr {

void funcdt(int fn, const double* value, const int* /*type*/, int count, double& result, int& rtype) {
  rtype = 0;
  if (fn < 46 || fn > 55 || count != FUNCTAB[fn].args) return;
  if (fn == 46) {
    // An impossible date, or a year outside -3999..9999, is day number 0.
    const int month = trc16(value[0]), day = trc16(value[1]), year = trc16(value[2]);
    result = year < -3999 || year > 9999 ? 0 : values::ymdday(year, month, day);
    rtype = values::kDate;
    return;
  }
  if (fn == 52) {
    // The parts may lie outside their usual ranges.
    result = int32_t{trc16(value[0])} * 3600 + int32_t{trc16(value[1])} * 60 + int32_t{trc16(value[2])};
    rtype = values::kTime;
    return;
  }
  const int32_t v = trc32(value[0]);
  if (fn >= 53) {
    const int32_t h = v / 3600;
    const int32_t m = (v - 3600 * h) / 60;
    result = fn == 53 ? h : (fn == 54 ? m : v - 3600 * h - 60 * m);
    rtype = values::kInteger;
    return;
  }
  if (v < 1) return;
  int year = 0, month = 0, mday = 0;
  values::dayymd(v, year, month, mday);
  switch (fn) {
    case 47:
      if (year < 1900 || year > 1999) return;
      result = (year - 1900) * 1000.0 + (v - values::ymdday(year, 1, 1) + 1);
      break;
    case 48: result = mday; break;
    case 49: result = values::weekday(v); break;
    case 50: result = month; break;
    case 51: result = year; break;
  }
  rtype = values::kInteger;
}

}  // namespace expr
