// DOUBLE and REAL to text.  Fixed notation while the magnitude lies between
// 10^-15 and 10^15 and the digits fit, right-aligned; otherwise scientific
// notation with the letter "E" and an exponent without leading zeros.  With
// automatic decimals the text shows as many decimals as fit, up to the
// significant digits of the type (15 for DOUBLE, those of the shortest form
// of a REAL), without trailing zeros.  A value that cannot be shown at all
// fills the field with "*".
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "values/convert.h"
#include "values/settings.h"
#include "values/text.h"

namespace values {
namespace {

std::string fixed(double v, int nd) {
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", nd, v);
  return buf;
}

std::string strip_zeros(std::string s) {
  if (s.find('.') == std::string::npos) return s;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

bool shows_digit(const std::string& s) {
  for (char c : s)
    if (c >= '1' && c <= '9') return true;
  return false;
}

// Decimal exponent of v rounded to `sig` significant digits.
int exponent_of(double v, int sig) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", sig - 1, v);
  const char* e = std::strchr(buf, 'e');
  return e ? std::atoi(e + 1) : 0;
}

std::string scientific(double v, int md, bool trim) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*E", md, v);
  std::string s = buf;
  size_t e = s.find('E');
  std::string mant = s.substr(0, e);
  int x = std::atoi(s.c_str() + e + 1);
  if (trim) mant = strip_zeros(mant);
  return mant + "E" + std::to_string(x);
}

void format(double v, int maxsig, int dec, int width, char* out) {
  if (width <= 0) return;
  blank(out, width);
  if (width < 2) return;
  if (!std::isfinite(v)) {
    std::memset(out, '*', static_cast<size_t>(width));
    return;
  }
  if (dec > 40) dec = 40;
  const double a = std::fabs(v);
  std::string s;
  bool done = false;
  if (a == 0.0 || (a > 1e-15 && a < 1e15)) {
    if (dec >= 0) {
      s = fixed(v, dec);
      done = static_cast<int>(s.size()) <= width;
    } else if (a == 0.0) {
      s = "0";
      done = true;
    } else {
      int x = exponent_of(a, maxsig);
      int intdig = x >= 0 ? x + 1 : 1;
      int room = width - (v < 0 ? 1 : 0) - intdig - 1;
      int nd = maxsig - 1 - x;
      if (nd > room) nd = room;
      if (nd < 0) nd = 0;
      for (; nd >= 0; --nd) {
        s = strip_zeros(fixed(v, nd));
        if (static_cast<int>(s.size()) <= width) {
          done = shows_digit(s);
          break;
        }
      }
    }
  }
  if (!done) {
    int md = dec >= 0 ? dec : maxsig - 1;
    if (md > maxsig - 1) md = maxsig - 1;
    if (md > width) md = width;
    for (; md >= 0; --md) {
      s = scientific(v, md, dec < 0);
      if (static_cast<int>(s.size()) <= width) {
        done = true;
        break;
      }
    }
  }
  if (!done) {
    std::memset(out, '*', static_cast<size_t>(width));
    return;
  }
  if (NUMFMT[1] != '.') {
    size_t p = s.find('.');
    if (p != std::string::npos) s[p] = NUMFMT[1];
  }
  std::memcpy(out + width - static_cast<int>(s.size()), s.data(), s.size());
}

}  // namespace

void dubtot(double value, int decimals, int width, char* out) {
  format(value, 15, decimals, width, out);
}

void rtot(float value, int decimals, int width, char* out) {
  if (!std::isfinite(value)) {
    format(static_cast<double>(value), 9, decimals, width, out);
    return;
  }
  // Work from the shortest decimal form of the single value, so the digits
  // shown are those that identify it and no widening noise appears.
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  int sig = 0;
  for (char* p = buf; p < r.ptr && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') ++sig;
  double d = 0.0;
  std::from_chars(buf, r.ptr, d);
  format(d, sig < 1 ? 1 : sig, decimals, width, out);
}

}  // namespace values
