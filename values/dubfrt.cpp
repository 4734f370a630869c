// DOUBLE and REAL text to value.  Blanks are skipped; the decimal point is
// the one of NUMFMT ("." too, unless it is the thousands separator); the
// thousands separator may stand among the integer digits; "E" or "e" starts
// a decimal exponent.
#include <charconv>
#include <cmath>
#include <string>

#include "values/convert.h"
#include "values/settings.h"

namespace values {

int dubfrt(const char* text, int len, double& value) {
  value = 0.0;
  const char thousands = NUMFMT[0];
  const char point = NUMFMT[1];
  std::string s;
  bool mant_digit = false, seen_point = false, seen_exp = false, exp_digit = false;
  bool sign_ok = true;  // a sign may stand here
  for (int i = 0; i < len; ++i) {
    char c = text[i];
    if (c == ' ') continue;
    if (c >= '0' && c <= '9') {
      s += c;
      if (seen_exp) exp_digit = true; else mant_digit = true;
      sign_ok = false;
    } else if ((c == '+' || c == '-') && sign_ok) {
      if (c == '-') s += c;
      sign_ok = false;
    } else if (!seen_exp && !seen_point &&
               (c == point || (c == '.' && thousands != '.'))) {
      s += '.';
      seen_point = true;
      sign_ok = false;
    } else if (!seen_exp && !seen_point && mant_digit && c == thousands) {
      continue;
    } else if (!seen_exp && mant_digit && (c == 'E' || c == 'e')) {
      s += 'e';
      seen_exp = true;
      sign_ok = true;
    } else {
      return -1;
    }
  }
  if (seen_exp && !exp_digit) return -1;
  if (!mant_digit) {
    // Nothing but blanks (or a lone sign) reads as zero, like INTEGER text.
    return seen_point || seen_exp ? -1 : 0;
  }
  double v = 0.0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return -1;
  value = v;
  return 0;
}

int rfrt(const char* text, int len, float& value) {
  value = 0.0f;
  double d = 0.0;
  if (dubfrt(text, len, d) != 0) return -1;
  double a = std::fabs(d);
  if (a != 0.0 && (a > 1e38 || a < 1e-38)) return -1;
  value = static_cast<float>(d);
  return 0;
}

}  // namespace values
