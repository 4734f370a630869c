// Showing, evaluating and storing compiled expressions: the source text
// with current names, evaluation against a row into a target of any type,
// and the rows of the system table COMPCOLS.
#pragma once

#include <cstdint>

namespace expr {

// The source text of EXPWRK with current names.  `len` is the capacity of
// buf on entry and the characters written on return.  Status 0, or -1
// after message 2159 (too long).
void expprt(char* buf, int& len, int& status);

// Evaluates EXPWRK against a row of `rowbytes` bytes into a target of type
// `ttype`.  For text targets `tlen` is the capacity on entry and the length
// placed on return; for other types it becomes the type's size.  All
// arithmetic problems give a null target (0 with the null-as-zero setting
// where an operator cannot give a value).  Status 0, or -1 after message
// 2158 (a TEXT expression into a target that is not text) or 2136 (a text
// that does not fit; the target is then blanks).
void expval(const uint8_t* row, int rowbytes, int ttype, uint8_t* target, int& tlen, int& status);
// The text evaluation alone (EXPWRK's result type is TEXT).
// Kept for completeness: the program itself does not call it.
void txtval(const uint8_t* row, int rowbytes, char* target, int& tlen, int& status);

// An expression of numbers alone is compiled once into a form that
// evaluates rows without the general walk, with the same results.  Tests
// turn it off to compare the two (on by default).
void set_compiled_eval(bool on);

}  // namespace expr
