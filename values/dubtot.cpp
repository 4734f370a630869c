// DOUBLE and REAL to text.  Fixed notation while the magnitude lies between
// 10^-15 and 10^15 and the digits fit, right-aligned; otherwise scientific
// notation with the letter "E" and an exponent without leading zeros.  With
// automatic decimals the text shows as many decimals as fit, up to the
// significant digits of the type (15 for DOUBLE, those of the shortest form
// of a REAL), without trailing zeros.  Rounding is done once, half away
// from zero, on the shortest decimal form of the value.  A value that cannot
// be shown at all fills the field with "*".
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/text.h"
#include "values/convert.h"
#include "values/settings.h"

namespace values {
namespace {

// A decimal number: d0.d1d2... x 10^exp.
struct Dec {
  bool neg = false;
  std::string digits;  // no leading zeros except for zero itself ("0")
  int exp = 0;
};

template <typename F>
Dec decimal_of(F v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  Dec d;
  const char* p = buf;
  if (p < r.ptr && *p == '-') {
    d.neg = true;
    ++p;
  }
  for (; p < r.ptr && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') d.digits += *p;
  // The exponent ends where the converted text ends (the buffer is not
  // terminated, so nothing after it may be read).
  if (p < r.ptr) {
    const char* q = p + 1;
    if (q < r.ptr && *q == '+') ++q;
    std::from_chars(q, r.ptr, d.exp);
  }
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

bool is_zero(const Dec& d) { return d.digits.find_first_not_of('0') == std::string::npos; }

// Adds one to a string of digits; returns true when it grew a digit.
bool increment(std::string& s) {
  for (size_t i = s.size(); i-- > 0;) {
    if (s[i] != '9') {
      ++s[i];
      return false;
    }
    s[i] = '0';
  }
  s.insert(s.begin(), '1');
  return true;
}

char digit_at(const Dec& d, int index) {
  return (index >= 0 && index < static_cast<int>(d.digits.size())) ? d.digits[static_cast<size_t>(index)] : '0';
}

// Rounded to n significant digits.
Dec round_sig(const Dec& d, int n) {
  if (n < 1) n = 1;
  Dec r = d;
  if (static_cast<int>(d.digits.size()) <= n) return r;
  r.digits = d.digits.substr(0, static_cast<size_t>(n));
  if (digit_at(d, n) >= '5' && increment(r.digits)) {
    r.digits.pop_back();
    ++r.exp;
  }
  while (r.digits.size() > 1 && r.digits.back() == '0') r.digits.pop_back();
  return r;
}

std::string fixed(const Dec& d, int nd) {
  if (is_zero(d)) return nd > 0 ? "0." + std::string(static_cast<size_t>(nd), '0') : "0";
  const int top = d.exp > 0 ? d.exp : 0;
  std::string s;
  for (int place = top; place >= -nd; --place) s += digit_at(d, d.exp - place);
  if (digit_at(d, d.exp + nd + 1) >= '5') increment(s);
  std::string ip = s.substr(0, s.size() - static_cast<size_t>(nd));
  std::string fp = s.substr(s.size() - static_cast<size_t>(nd));
  size_t nz = ip.find_first_not_of('0');
  ip = nz == std::string::npos ? "0" : ip.substr(nz);
  std::string out = ip;
  if (nd > 0) out += "." + fp;
  bool zero = out.find_first_not_of("0.") == std::string::npos;
  return (d.neg && !zero) ? "-" + out : out;
}

std::string scientific(const Dec& d, int md, bool trim) {
  Dec r = round_sig(d, md + 1);
  std::string m = r.digits;
  if (static_cast<int>(m.size()) < md + 1) m.append(static_cast<size_t>(md + 1 - static_cast<int>(m.size())), '0');
  std::string mant = m.substr(0, 1);
  std::string frac = m.substr(1);
  if (trim)
    while (!frac.empty() && frac.back() == '0') frac.pop_back();
  if (!frac.empty()) mant += "." + frac;
  return (d.neg ? "-" : "") + mant + "E" + std::to_string(is_zero(r) ? 0 : r.exp);
}

std::string strip_zeros(std::string s) {
  if (s.find('.') == std::string::npos) return s;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

bool shows_digit(const std::string& s) { return s.find_first_of("123456789") != std::string::npos; }

void format(const Dec& d, bool finite, double a, int maxsig, int dec, int width, char* out) {
  if (width <= 0) return;
  core::blank(out, width);
  if (width < 2) return;
  if (!finite) {
    std::memset(out, '*', static_cast<size_t>(width));
    return;
  }
  if (dec > 40) dec = 40;
  std::string s;
  bool done = false;
  if (a == 0.0 || (a > 1e-15 && a < 1e15)) {
    if (dec >= 0) {
      s = fixed(d, dec);
      done = static_cast<int>(s.size()) <= width;
    } else if (a == 0.0) {
      s = "0";
      done = true;
    } else {
      int x = round_sig(d, maxsig).exp;
      int intdig = x >= 0 ? x + 1 : 1;
      int room = width - (d.neg ? 1 : 0) - intdig - 1;
      int nd = maxsig - 1 - x;
      if (nd > room) nd = room;
      if (nd < 0) nd = 0;
      for (; nd >= 0; --nd) {
        s = strip_zeros(fixed(d, nd));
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
      s = scientific(d, md, dec < 0);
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
  bool finite = std::isfinite(value);
  format(finite ? decimal_of(value) : Dec{}, finite, std::fabs(value), 15, decimals, width, out);
}

void rtot(float value, int decimals, int width, char* out) {
  bool finite = std::isfinite(value);
  Dec d = finite ? decimal_of(value) : Dec{};
  int sig = static_cast<int>(d.digits.size());
  format(d, finite, std::fabs(static_cast<double>(value)), sig < 1 ? 1 : (sig > 9 ? 9 : sig), decimals,
         width, out);
}

}  // namespace values
