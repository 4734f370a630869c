// The parser's appending routines, shared by the main loop and the name
// resolution: each checks its table's limit and refuses with message 2180
// (status -1) rather than write past it.
#pragma once

#include <cstdint>

namespace expr::parsekit {

// Appends a token with an 8-byte constant value in a new slot (codes
// below 10).  The value word becomes the slot number.
[[nodiscard]] bool stexp_value(int code, const uint8_t value[8], int aux, int& status);
// Appends a token whose value word is `value` (codes 10 and above); its new
// slot holds the value as a DOUBLE.
[[nodiscard]] bool stexp_word(int code, int value, int aux, int& status);
// Adds a reference-table entry; its number (from 1) in `index`.
[[nodiscard]] bool stref(const char name[8], int type, int position, int length, int& index, int& status);

}  // namespace expr::parsekit
