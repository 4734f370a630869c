// The texts of a REAL or DOUBLE that is not a finite number, as the
// companions write and read them; the screens show such a value as "*".
#include <cmath>
#include <cstring>

#include "values/convert.h"

namespace values {

namespace {

constexpr const char* kNaN = "NaN";
constexpr const char* kInf = "Infinity";
constexpr const char* kMinusInf = "-Infinity";

bool same_word(const char* text, int len, const char* word) {
  if (len != static_cast<int>(std::strlen(word))) return false;
  for (int i = 0; i < len; ++i) {
    char a = text[i], b = word[i];
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
    if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 'a' + 'A');
    if (a != b) return false;
  }
  return true;
}

}  // namespace

const char* nonfinite_text(double v) {
  if (std::isnan(v)) return kNaN;
  if (std::isinf(v)) return v < 0 ? kMinusInf : kInf;
  return nullptr;
}

bool nonfinite_read(const char* text, int len, double& v) {
  if (same_word(text, len, kNaN)) v = std::nan("");
  else if (same_word(text, len, kInf)) v = HUGE_VAL;
  else if (same_word(text, len, kMinusInf)) v = -HUGE_VAL;
  else return false;
  return true;
}

}  // namespace values
