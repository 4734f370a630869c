// Text search by collation weight, so a pattern is found regardless of the
// case distinctions the weights ignore.
#pragma once

namespace core {

// Searches the `len` characters of `text` from the 1-based position `start`
// for `pattern`; the whole pattern must lie inside that range.  Returns the
// 1-based position in `text` of the first match, 0 when there is none.
[[nodiscard]] int lstrng(const char* text, int start, int len, const char* pattern, int patlen);

// True when the first n characters of a and b have equal collation weights.
[[nodiscard]] bool wteq(const char* a, const char* b, int n);

}  // namespace core
