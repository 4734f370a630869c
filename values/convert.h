// Conversions between text and internal form and between the data types:
// integer, real, double and currency text, display text of any type, the
// type-to-type conversion and small integers written into fields.
//
// Text arguments are blank-padded buffers with a separate length.  Routines
// that can fail set core::DBSTAT (0 = success) as well as returning their
// status.
#pragma once

#include <cstdint>

#include "core/dbstat.h"
#include "values/types.h"

namespace values {

// Reads an INTEGER from the `len` characters of `text` starting at the
// 1-based position `start`.  Returns 0, or -1 with value 0 on an error.
[[nodiscard]] int intmov(const char* text, int start, int len, int32_t& value);

// Text to value by type.  `value` receives typbyt(type) bytes (len bytes
// for the text types).  Status (also in DBSTAT): 0, -1 bad number, 23 bad
// date or time, 24 bad currency.
[[nodiscard]] int attmov(const char* text, int len, int type, uint8_t* value);

// Display text of a value, right-aligned in `width` characters (the text
// types give blanks; a null value gives the text null marker).
void attcod(int type, const uint8_t* value, int width, char* out);

// Converts between any two types.  `dstlen` is the target capacity on entry
// (used by the text types) and the target length on return.
void conval(const uint8_t* src, int srclen, int srctype, int dsttype, uint8_t* dst,
            int& dstlen);

// The number a value of a numeric type stands for (INTEGER, DATE and TIME
// their 32-bit number, CURRENCY its amount); not for a null value.
double numval(const uint8_t* value, int type);

// How a REAL or DOUBLE that is not a finite number is written as a text by
// the companions (--dump writes, --load reads): "NaN", "Infinity",
// "-Infinity"; nullptr for a finite number.  nonfinite_read takes those
// words in any case and is false for any other text.
const char* nonfinite_text(double v);
bool nonfinite_read(const char* text, int len, double& v);

// DOUBLE and REAL to text: `decimals` -1 = as many as fit.
void dubtot(double value, int decimals, int width, char* out);
void rtot(float value, int decimals, int width, char* out);
// Text to DOUBLE and REAL.  Returns 0 or -1.
[[nodiscard]] int dubfrt(const char* text, int len, double& value);
[[nodiscard]] int rfrt(const char* text, int len, float& value);

// Rounds a number of currency units (amount * 10^d) once, half away from
// zero, on the shortest decimal form of the number.  False when the result
// would not be below 10^16 units or the number is not finite.
[[nodiscard]] bool rndunits(double amount, int decimals, int64_t& units);
[[nodiscard]] bool rndunits(float amount, int decimals, int64_t& units);

// Small integers right-aligned in a field filled with `fill` (blank or
// "0"); a value that does not fit sets the first character to "*".
// Kept for completeness: the program itself does not call it.
void intcod(int16_t value, char* out, int width, char fill);
void lngcod(int32_t value, char* out, int width, char fill);

// Display text of a typed value in the type's display width, for message
// slots with length codes -1..-7.  Returns the length written (at most 160).
[[nodiscard]] int msgfmt(int type, const void* value, char* out);

}  // namespace values
