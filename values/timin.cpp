// Time text to seconds under the time orders of TIMFMT: digits make up the
// components; ":", "." and blanks separate them (runs count once); an AM
// or PM text at the end selects the half of the day.
#include "core/dbstat.h"
#include "core/lstrng.h"
#include "core/pool.h"
#include "core/text.h"
#include "values/dates.h"
#include "values/settings.h"
#include "values/textin.h"

namespace values {

int timin(const char* text, int len, int32_t& seconds) {
  seconds = 0;
  core::DBSTAT = 0;
  auto fail = [&]() {
    seconds = 0;
    core::DBSTAT = 23;
    return 23;
  };
  int n = core::lenb(text, len);
  int half = 0;  // -1 AM, +1 PM
  if (ends_with_marker(text, n, TIMVOC + kTvAmText)) {
    half = -1;
    n -= core::lenb(TIMVOC + kTvAmText, 2);
  } else if (ends_with_marker(text, n, TIMVOC + kTvPmText)) {
    half = 1;
    n -= core::lenb(TIMVOC + kTvPmText, 2);
  }
  n = core::lenb(text, n);

  const int hord = comporder(TIMFMT.hour_order);
  const int mord = comporder(TIMFMT.minute_order);
  const int sord = comporder(TIMFMT.second_order);
  const int expected = (hord ? 1 : 0) + (mord ? 1 : 0) + (sord ? 1 : 0);
  if (expected == 0) return fail();

  int i = 0;
  while (i < n && text[i] == ' ') ++i;  // the blank timout puts for a leading zero
  if (i >= n) return fail();
  const int first = i;
  int comp = 1;
  bool in_sep = false;
  long val[4] = {0, 0, 0, 0};
  for (; i < n; ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      in_sep = false;
      val[comp] = val[comp] * 10 + (c - '0');
      if (val[comp] > 99999) return fail();
    } else if (c == ':' || c == '.' || c == ' ') {
      if (i == first) return fail();
      if (!in_sep) {
        if (++comp > expected) return fail();
        in_sep = true;
      }
    } else {
      return fail();
    }
  }
  long hour = hord ? val[hord] : 0;
  if (half < 0 && hour == 12) hour = 0;
  if (half > 0 && hour < 12) hour += 12;
  long minute = mord ? val[mord] : 0;
  long second = sord ? val[sord] : 0;
  if (hour > 23 || minute > 59 || second > 59) return fail();
  seconds = static_cast<int32_t>(hour * 3600 + minute * 60 + second);
  return 0;
}

}  // namespace values
