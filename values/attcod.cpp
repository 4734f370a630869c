// Display text of a value of any type, right-aligned in a field; a null
// value shows the text null marker, a field too narrow for the type fills
// with "*".
#include <cstring>
#include <string>

#include "core/le.h"
#include "core/text.h"
#include "values/convert.h"
#include "values/currency.h"
#include "values/dates.h"
#include "values/settings.h"

namespace values {

void attcod(int type, const uint8_t* value, int width, char* out) {
  if (width <= 0) return;
  core::blank(out, width);
  if (is_text_type(type) || typbyt(type) == 0) return;
  if (isnull(value)) {
    putnul(out, width);
    return;
  }
  auto stars = [&]() { std::memset(out, '*', static_cast<size_t>(width)); };
  switch (type) {
    case kInteger: {
      std::string s = std::to_string(core::get32(value));
      if (static_cast<int>(s.size()) > width) return stars();
      std::memcpy(out + width - static_cast<int>(s.size()), s.data(), s.size());
      return;
    }
    case kReal:
      if (width < 3) return stars();
      rtot(core::getf32(value), -1, width, out);
      return;
    case kDouble:
      if (width < 3) return stars();
      dubtot(core::getf64(value), -1, width, out);
      return;
    case kDate:
      if (width < lentyp(kDate)) return stars();
      datout(core::get32(value), width, out);
      return;
    case kTime:
      if (width < lentyp(kTime)) return stars();
      timout(core::get32(value), width, out);
      return;
    case kCurrency:
      if (width < curdec() + 3) return stars();
      dolout(curget(value), width, out);
      return;
    default:
      return;
  }
}

}  // namespace values
