// Code page 437 and Unicode: the glyph every screen byte shows as, and the
// byte a typed Unicode character stands for.
#pragma once

#include <cstdint>
#include <string>

namespace host {

// The Unicode character code page 437 shows for `ch` (codes 0-31 and 127 are
// their picture glyphs; 0 shows as a blank).
char32_t cp437_to_unicode(uint8_t ch);
// The same as UTF-8 text (1 to 3 bytes, never empty).
const char* cp437_utf8(uint8_t ch);
// The printable code page 437 byte (32-126, 128-255) for a typed character,
// or -1 when there is none.  The picture glyphs of 0-31 and 127 are not
// mapped back: typing them must not produce control keys.
[[nodiscard]] int cp437_from_unicode(char32_t u);
// UTF-8 encoding of one code point.
std::string utf8_encode(char32_t u);

}  // namespace host
