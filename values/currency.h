// CURRENCY text, display and arithmetic: four base-10000 words scaled by
// the currency decimal places of CURFMT.
#pragma once

#include "core/dbstat.h"
#include "values/types.h"

namespace values {

// Currency text to value; status (also in DBSTAT) 0 or 24.
[[nodiscard]] int dolin(const char* text, int len, Currency& value);
// Builds a value from a digit string (optionally led by "-"), keeping the
// first `keep` digits and taking missing ones as zeros.  Status 0 or 24
// (more significant digits than 16, or a misplaced sign).
[[nodiscard]] int nummov(const char* digits, int ndigits, int keep, Currency& value);
// Display text of a value, right-aligned in `width`, with the number
// punctuation of NUMFMT and the currency symbol of CURFMT.
void dolout(const Currency& value, int width, char* out);

// Sum and difference; a null operand or a result beyond 16 digits is null.
// Kept for completeness: the program itself does not call it.
Currency numadd(const Currency& a, const Currency& b);
// Kept for completeness: the program itself does not call it.
Currency numsub(const Currency& a, const Currency& b);
// Restores the signs of the words so that all agree with the highest.
// Kept for completeness: the program itself does not call it.
void numfix(Currency& value);
// The value as a DOUBLE number of smallest units.
double dubfrn(const Currency& value);

}  // namespace values
