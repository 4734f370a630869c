// Small integers right-aligned in a field with a chosen fill; a value that
// does not fit puts "*" in the first position.
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/text.h"
#include "values/convert.h"

namespace values {

void lngcod(int32_t value, char* out, int width, char fill) {
  if (width <= 0) return;
  std::memset(out, fill, static_cast<size_t>(width));
  const bool neg = value < 0;
  std::string digits = std::to_string(neg ? -static_cast<int64_t>(value) : static_cast<int64_t>(value));
  const int need = static_cast<int>(digits.size()) + (neg ? 1 : 0);
  if (need > width) {
    out[0] = '*';
    return;
  }
  std::memcpy(out + width - static_cast<int>(digits.size()), digits.data(), digits.size());
  if (neg) {
    if (fill == '0') out[0] = '-';  // "-0042": the sign leads the zeros
    else out[width - need] = '-';
  }
}

void intcod(int16_t value, char* out, int width, char fill) { lngcod(value, out, width, fill); }

}  // namespace values
