// The mask mode of field input, for passwords.
#pragma once

#include <cstdint>

namespace ui {

inline constexpr char kMaskChar = '*';

// Reads a password into a field of `fieldlen` characters at the cursor.
// The entry starts empty whatever the field holds, the screen shows one
// mask character per character typed, and of what is typed here only the
// key that ends the field is written to a keystroke recording (after the
// pause mark); during playback the field waits for typed keys, which do
// not end playback.  The keys are those of readxx (Ctrl-X empties the
// entry again).  On Enter (key 0) with something typed, `field` becomes the
// typed text padded with blanks; on any other key, or Enter with nothing
// typed, `field` keeps its value.  len out: the characters typed (blanks
// inside count).
void readpw(char* field, int fieldlen, int& len, int& key, uint8_t attr);

}  // namespace ui
