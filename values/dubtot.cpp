// DOUBLE and REAL to text.  Fixed notation while the magnitude lies between
// 10^-15 and 10^15 and the digits fit, right-aligned; otherwise scientific
// notation with the letter "E" and an exponent without leading zeros.  With
// automatic decimals the text shows as many decimals as fit, up to the
// significant digits of the type (15 for DOUBLE, those of the shortest form
// of a REAL), without trailing zeros.  Rounding is done once, half away
// from zero, on the shortest decimal form of the value.  A value that cannot
// be shown at all fills the field with "*".
//
// The digits and the texts made of them are built in fixed buffers on the
// stack: a value is shown without asking for memory.
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/text.h"
#include "values/convert.h"
#include "values/settings.h"

namespace values {
namespace {

// Characters in place: room for the integer digits of the largest DOUBLE,
// 40 decimals, a sign, a point and a carry.
struct Text {
  static constexpr int kRoom = 360;
  char c[kRoom];
  int n = 0;
  void push(char ch) {
    assert(n < kRoom);
    c[n++] = ch;
  }
  void append(const char* p, int k) {
    assert(n + k <= kRoom);
    std::memcpy(c + n, p, static_cast<size_t>(k));
    n += k;
  }
  char back() const { return c[n - 1]; }
  bool has(char ch) const { return std::memchr(c, ch, static_cast<size_t>(n)) != nullptr; }
};

// Adds one to a run of n digits; true when it grew a digit in front (the
// run then holds n + 1 digits, so one more place must be free after it).
bool increment(char* s, int n) {
  for (int i = n; i-- > 0;) {
    if (s[i] != '9') {
      ++s[i];
      return false;
    }
    s[i] = '0';
  }
  std::memmove(s + 1, s, static_cast<size_t>(n));
  s[0] = '1';
  return true;
}

// A decimal number: d0.d1d2... x 10^exp.
struct Dec {
  bool neg = false;
  char digits[24] = {'0'};  // no leading zeros except for zero itself ("0")
  int nd = 1;
  int exp = 0;
  void trim() {
    while (nd > 1 && digits[nd - 1] == '0') --nd;
  }
};

template <typename F>
Dec decimal_of(F v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  Dec d;
  d.nd = 0;
  const char* p = buf;
  if (p < r.ptr && *p == '-') {
    d.neg = true;
    ++p;
  }
  for (; p < r.ptr && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9' && d.nd < static_cast<int>(sizeof d.digits) - 1) d.digits[d.nd++] = *p;
  // The exponent ends where the converted text ends (the buffer is not
  // terminated, so nothing after it may be read).
  if (p < r.ptr) {
    const char* q = p + 1;
    if (q < r.ptr && *q == '+') ++q;
    std::from_chars(q, r.ptr, d.exp);
  }
  if (d.nd == 0) d.digits[d.nd++] = '0';
  d.trim();
  return d;
}

bool is_zero(const Dec& d) {
  for (int i = 0; i < d.nd; ++i)
    if (d.digits[i] != '0') return false;
  return true;
}

char digit_at(const Dec& d, int index) { return (index >= 0 && index < d.nd) ? d.digits[index] : '0'; }

// Rounded to n significant digits.
Dec round_sig(const Dec& d, int n) {
  if (n < 1) n = 1;
  Dec r = d;
  if (d.nd <= n) return r;
  r.nd = n;
  if (digit_at(d, n) >= '5' && increment(r.digits, r.nd)) ++r.exp;  // grown by one: the last digit goes
  r.trim();
  return r;
}

void fixed(const Dec& d, int nd, Text& out) {
  out.n = 0;
  if (is_zero(d)) {
    out.push('0');
    if (nd > 0) {
      out.push('.');
      for (int i = 0; i < nd; ++i) out.push('0');
    }
    return;
  }
  const int top = d.exp > 0 ? d.exp : 0;
  // The digits from 10^top down to 10^-nd, rounded at the next one.
  Text s;
  for (int place = top; place >= -nd; --place) s.push(digit_at(d, d.exp - place));
  s.push('0');  // room for a carry into a new first digit
  --s.n;
  if (digit_at(d, d.exp + nd + 1) >= '5' && increment(s.c, s.n)) ++s.n;
  const int ilen = s.n - nd;
  int nz = 0;
  while (nz < ilen && s.c[nz] == '0') ++nz;
  bool zero = true;
  for (int i = nz; i < s.n; ++i)
    if (s.c[i] != '0') zero = false;
  if (d.neg && !zero) out.push('-');
  if (nz == ilen) out.push('0');
  else out.append(s.c + nz, ilen - nz);
  if (nd > 0) {
    out.push('.');
    out.append(s.c + ilen, nd);
  }
}

void scientific(const Dec& d, int md, bool trim, Text& out) {
  out.n = 0;
  Dec r = round_sig(d, md + 1);
  char m[64];
  int mn = r.nd;
  std::memcpy(m, r.digits, static_cast<size_t>(mn));
  while (mn < md + 1) m[mn++] = '0';
  int fn = mn - 1;  // the digits after the first
  if (trim)
    while (fn > 0 && m[fn] == '0') --fn;
  if (d.neg) out.push('-');
  out.push(m[0]);
  if (fn > 0) {
    out.push('.');
    out.append(m + 1, fn);
  }
  out.push('E');
  char e[16];
  auto er = std::to_chars(e, e + sizeof e, is_zero(r) ? 0 : r.exp);
  out.append(e, static_cast<int>(er.ptr - e));
}

void strip_zeros(Text& s) {
  if (!s.has('.')) return;
  while (s.n > 0 && s.back() == '0') --s.n;
  if (s.n > 0 && s.back() == '.') --s.n;
}

bool shows_digit(const Text& s) {
  for (int i = 0; i < s.n; ++i)
    if (s.c[i] >= '1' && s.c[i] <= '9') return true;
  return false;
}

void format(const Dec& d, bool finite, double a, int maxsig, int dec, int width, char* out) {
  if (width <= 0) return;
  core::blank(out, width);
  if (width < 2) return;
  if (!finite) {
    std::memset(out, '*', static_cast<size_t>(width));
    return;
  }
  if (dec > 40) dec = 40;
  Text s;
  bool done = false;
  if (a == 0.0 || (a > 1e-15 && a < 1e15)) {
    if (dec >= 0) {
      fixed(d, dec, s);
      done = s.n <= width;
    } else if (a == 0.0) {
      s.n = 0;
      s.push('0');
      done = true;
    } else {
      int x = round_sig(d, maxsig).exp;
      int intdig = x >= 0 ? x + 1 : 1;
      int room = width - (d.neg ? 1 : 0) - intdig - 1;
      int nd = maxsig - 1 - x;
      if (nd > room) nd = room;
      if (nd < 0) nd = 0;
      for (; nd >= 0; --nd) {
        fixed(d, nd, s);
        strip_zeros(s);
        if (s.n <= width) {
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
      scientific(d, md, dec < 0, s);
      if (s.n <= width) {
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
    if (char* p = static_cast<char*>(std::memchr(s.c, '.', static_cast<size_t>(s.n)))) *p = NUMFMT[1];
  }
  std::memcpy(out + width - s.n, s.c, static_cast<size_t>(s.n));
}

}  // namespace

void dubtot(double value, int decimals, int width, char* out) {
  bool finite = std::isfinite(value);
  format(finite ? decimal_of(value) : Dec{}, finite, std::fabs(value), 15, decimals, width, out);
}

void rtot(float value, int decimals, int width, char* out) {
  bool finite = std::isfinite(value);
  Dec d = finite ? decimal_of(value) : Dec{};
  int sig = d.nd;
  format(d, finite, std::fabs(static_cast<double>(value)), sig < 1 ? 1 : (sig > 9 ? 9 : sig), decimals,
         width, out);
}

}  // namespace values
