// A clock standing still at one moment, for values::set_clock (which takes
// a plain function, so the moment is part of the function's type).
#pragma once

#include "host/dos/dos.h"

namespace qdtest {

template <int Year, int Month, int Day, int Hour = 0, int Minute = 0, int Second = 0>
host::DosClock clock_at() {
  host::DosClock c;
  c.year = Year;
  c.month = Month;
  c.day = Day;
  c.hour = Hour;
  c.minute = Minute;
  c.second = Second;
  return c;
}

}  // namespace qdtest
