// The system clock: today's day number and the time of day in seconds
// (hundredths ignored).
#include "core/reset_registry.h"
#include "values/dates.h"

namespace values {

namespace {
ClockSource g_clock = nullptr;
host::DosClock sample() { return g_clock ? g_clock() : host::clock_now(); }
}  // namespace

void set_clock(ClockSource source) { g_clock = source; }
void reset_clock() { g_clock = nullptr; }

int32_t qddate() {
  host::DosClock c = sample();
  return ymdday(c.year, c.month, c.day);
}

int32_t qdtime() {
  host::DosClock c = sample();
  return c.hour * 3600 + c.minute * 60 + c.second;
}

namespace {
const bool kResetRegistered = core::register_reset(core::Layer::kValues, "clock", reset_clock);
}  // namespace

}  // namespace values
