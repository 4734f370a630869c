// Small helpers for blank-padded fixed-length text fields, used everywhere.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace core {

// Fill n bytes with blanks.
inline void blank(char* p, int n) {
  if (n > 0) std::memset(p, ' ', static_cast<size_t>(n));
}
// Copy src (length srclen) into a field of width n, blank padded, cut to n.
inline void setfield(char* dst, int n, const char* src, int srclen) {
  int k = srclen < n ? srclen : n;
  if (k > 0) std::memmove(dst, src, static_cast<size_t>(k));
  if (n > k) std::memset(dst + k, ' ', static_cast<size_t>(n - k));
}
inline void setfield(char* dst, int n, const char* cstr) {
  setfield(dst, n, cstr, static_cast<int>(std::strlen(cstr)));
}
// Length without trailing blanks (also stops counting at trailing NULs).
inline int lenb(const char* p, int n) {
  while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0')) --n;
  return n;
}
// The field as a std::string without trailing blanks.
inline std::string trimmed(const char* p, int n) { return std::string(p, static_cast<size_t>(lenb(p, n))); }
// Length of a NUL-terminated text within at most n bytes (never past n).
inline int strnlen_safe(const char* p, int n) {
  int i = 0;
  while (i < n && p[i] != '\0') ++i;
  return i;
}

}  // namespace core
