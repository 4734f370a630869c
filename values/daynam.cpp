// Weekday and month names from DATVOC (weekday 1 = Monday).
#include <cstring>

#include "core/text.h"
#include "values/dates.h"
#include "values/settings.h"

namespace values {

int weekday(int32_t day) {
  // C++ remainders keep the sign, so the second modulo lifts day -1 to 6; day 7 gives 0, returned
  // as 7.
  int k = static_cast<int>(((day % 7) + 7) % 7);
  return k == 0 ? 7 : k;
}

void daynam(int32_t day, char out[10]) {
  std::memcpy(out, DATVOC + kVocWeekdays + 10 * (weekday(day) - 1), 10);
}

void monnam(int month, char out[10]) {
  if (month < 1 || month > 12) {
    core::blank(out, 10);
    return;
  }
  // Copies ten characters without a terminator; month 12 starts at offset 110.
  std::memcpy(out, DATVOC + kVocMonths + 10 * (month - 1), 10);
}

}  // namespace values
