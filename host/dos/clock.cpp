// The local date and time as DOS functions 2Ah and 2Ch give them, taken
// from one sample of the host clock so date and time always agree.
#include <time.h>

#include "host/dos/dos.h"

namespace host {

DosClock clock_now() {
  struct timespec ts {};
  clock_gettime(CLOCK_REALTIME, &ts);
  time_t t = ts.tv_sec;
  struct tm tm {};
  DosClock c;
  if (!localtime_r(&t, &tm)) return c;
  c.year = tm.tm_year + 1900;
  c.month = tm.tm_mon + 1;
  c.day = tm.tm_mday;
  c.weekday = tm.tm_wday;
  c.hour = tm.tm_hour;
  c.minute = tm.tm_min;
  c.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;  // a leap second stays in range
  c.hundredths = static_cast<int>(ts.tv_nsec / 10000000L);
  return c;
}

}  // namespace host
