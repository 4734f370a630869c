// Display text of a typed value for the message slots (length codes -1 to
// -7): the value in its type's display width.
#include <cstring>

#include "core/text.h"
#include "values/convert.h"

namespace values {

int msgfmt(int type, const void* value, char* out) {
  int w = lentyp(type);
  if (w <= 0 || value == nullptr) return 0;
  if (w > 160) w = 160;
  const auto* v = static_cast<const uint8_t*>(value);
  if (is_text_type(type)) {
    // A text slot without a length shows its first display-width characters.
    int n = core::strnlen_safe(reinterpret_cast<const char*>(v), w);
    core::setfield(out, w, reinterpret_cast<const char*>(v), n);
    return w;
  }
  attcod(type, v, w, out);
  return w;
}

}  // namespace values
