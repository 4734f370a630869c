// The lower-case table of the text functions.
#pragma once

#include <cstdint>

namespace expr {

// FOLD[c] is the lower-case form of character c.
extern uint8_t FOLD[256];
// Builds FOLD from the collation weights of DEFAULT.MSG (once at start-up).
void expset();
// FOLD all blanks, as before start-up.
void reset_fold();

}  // namespace expr
