// The null value: the numeric marker in the first four bytes of a value and
// the text marker of NULVAL at the start of a text.
#include <cstring>

#include "values/settings.h"
#include "values/types.h"

namespace values {

bool isnull(const uint8_t* value) {
  return std::memcmp(value, NULVAL.numeric, 4) == 0;
}

void setnul(uint8_t* value) { std::memcpy(value, NULVAL.numeric, 4); }

bool txtnul(const char* text, int len) {
  return len >= 4 && std::memcmp(text, NULVAL.text, 4) == 0;
}

void putnul(char* text, int len) {
  int n = len < 4 ? len : 4;
  if (n > 0) std::memcpy(text, NULVAL.text, static_cast<size_t>(n));
}

}  // namespace values
