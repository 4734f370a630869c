// Helpers shared by the readers of date and time text (datin, timin).
#pragma once

#include <cstdint>

#include "core/lstrng.h"
#include "core/text.h"

namespace values {

// A component's place in the picture, 1 to 3, or 0 when it is absent.
inline int comporder(int16_t o) { return (o >= 1 && o <= 3) ? o : 0; }

// Whether the first n characters of text end with a marker of up to two
// characters (an era or AM/PM text), compared by collation weight.
inline bool ends_with_marker(const char* text, int n, const char* marker) {
  int el = core::lenb(marker, 2);
  return el > 0 && n >= el && core::wteq(text + n - el, marker, el);
}

}  // namespace values
