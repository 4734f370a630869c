// functx: the text functions 27, 29, 30 and 33-45, over the text-function
// work area.  Every result is built in a buffer of its own and then copied
// to the start of the work area, so no result overwrites an argument it is
// still reading.  A result longer than the work area's capacity in
// characters is reported as length -1 ("does not fit"); a null numeric
// argument, or a start, position or width below 1, gives an empty result.
#include <algorithm>
#include <cstring>
#include <string>

#include "core/chrtab.h"
#include "core/le.h"
#include "core/text.h"
#include "expr/functions/fnargs.h"
#include "expr/eval/fold.h"
#include "expr/functions/functab.h"
#include "values/convert.h"
#include "values/dates.h"
#include "values/types.h"

namespace expr {

namespace {

// The arguments of one call, read from the work area.
class Args {
 public:
  explicit Args(const TextWork& w) : w_(w) {}
  // False when an argument's extent lies outside the work area.
  bool sound(int n) const {
    for (int k = 0; k < n; ++k) {
      const int words = values::is_text_type(type(k)) ? (w_.length[k] + 1) / 2 : 4;
      if (w_.start[k] < 1 || w_.length[k] < 0 || w_.start[k] - 1 + words > w_.size) return false;
    }
    return true;
  }
  const char* text(int k) const { return reinterpret_cast<const char*>(w_.area) + 2 * (w_.start[k] - 1); }
  int len(int k) const { return values::is_text_type(type(k)) ? w_.length[k] : 0; }
  bool null(int k) const { return w_.length[k] == 0; }
  double num(int k) const { return core::getf64(w_.area + 2 * (w_.start[k] - 1)); }
  int type(int k) const { return w_.type[k] < 0 ? -w_.type[k] : w_.type[k]; }

 private:
  const TextWork& w_;
};

// Upper-case form (collation weight) and lower-case form of a character.
char upper(char c) { return static_cast<char>(core::weights()[static_cast<uint8_t>(c)]); }
char lower(char c) { return static_cast<char>(FOLD[static_cast<uint8_t>(c)]); }

std::string trim_right(const char* p, int n) { return std::string(p, static_cast<size_t>(core::lenb(p, n))); }

// 27: the value as its display text.
bool as_text(const Args& a, int cap, std::string& out) {
  const int type = a.type(0);
  if (values::is_text_type(type)) {
    out.assign(a.text(0), static_cast<size_t>(a.len(0)));
    return true;
  }
  if (a.null(0) || type < 1 || type > 8) return true;
  const int width = values::lentyp(type);
  if (width > cap) return false;
  uint8_t dbl[8], own[8];
  core::putf64(dbl, a.num(0));
  int ownlen = 8;
  values::conval(dbl, 8, values::kDouble, type, own, ownlen);
  if (values::isnull(own)) return true;  // out of the type's range: nothing to show
  std::string txt(static_cast<size_t>(std::max(width, 4)), ' ');
  int txtlen = width;
  values::conval(own, ownlen, type, values::kText, reinterpret_cast<uint8_t*>(txt.data()), txtlen);
  out.assign(txt.data(), static_cast<size_t>(std::clamp(txtlen, 0, width)));
  return true;
}

// 41, 42, 43: the text in a field of w blanks.
std::string field(int fn, const char* p, int n, int w) {
  std::string out(static_cast<size_t>(w), ' ');
  int from = 1;
  if (fn == 42)
    while (n > 0 && *p == ' ') ++p, --n;
  if (fn == 41) from = std::max(1, w / 2 - n / 2);
  if (fn == 43) from = std::max(1, w - n + 1);
  const int k = std::min(n, w - from + 1);
  if (k > 0) out.replace(static_cast<size_t>(from - 1), static_cast<size_t>(k), p, static_cast<size_t>(k));
  return out;
}

// Text with positions len+1..p-1 blank and `part` written from position p.
std::string overwrite(const char* base, int len, int p, const char* part, int n) {
  std::string out(base, static_cast<size_t>(len));
  const size_t end = static_cast<size_t>(p - 1 + n);
  if (out.size() < end) out.resize(end, ' ');
  if (out.size() < static_cast<size_t>(p - 1)) out.resize(static_cast<size_t>(p - 1), ' ');
  if (n > 0) out.replace(static_cast<size_t>(p - 1), static_cast<size_t>(n), part, static_cast<size_t>(n));
  return out;
}

// The result of one call; false when it cannot fit in `cap` characters.
bool evaluate(int fn, const Args& a, int cap, std::string& out) {
  out.clear();
  const int n = FUNCTAB[fn].args;
  for (int k = 0; k < n; ++k)
    if (!values::is_text_type(a.type(k)) && a.null(k) && fn != 27) return true;
  const char* t1 = a.text(0);
  const int l1 = a.len(0);
  switch (fn) {
    case 27: return as_text(a, cap, out);
    case 29: out.assign(1, static_cast<char>(rnd16(a.num(0)) & 0xFF)); return true;
    case 30: {
      const int count = rnd16(a.num(1));
      if (count <= 0 || l1 == 0) return true;
      if (count > cap) return false;
      out.assign(static_cast<size_t>(count), t1[0]);
      return true;
    }
    case 33: {
      int count = rnd16(a.num(1));
      const int start = rnd16(a.num(2));
      if (count <= 0 || start < 1 || start > l1) return true;
      count = std::min(count, l1 - start + 1);
      out.assign(t1 + start - 1, static_cast<size_t>(count));
      return true;
    }
    case 34: {
      const int p = rnd16(a.num(2));
      const int l2 = a.len(1);
      if (p < 1) return true;
      if (std::max(l1, p + l2 - 1) > cap) return false;
      out = overwrite(t1, l1, p, a.text(1), l2);
      return true;
    }
    case 35: {
      const int start = rnd16(a.num(1));
      int count = rnd16(a.num(2));
      const int p = rnd16(a.num(4));
      const char* t2 = a.text(3);
      const int l2 = a.len(3);
      if (start < 1 || p < 1) return true;
      count = std::min(count, l1 - start + 1);
      if (count <= 0) {
        out.assign(t2, static_cast<size_t>(l2));
        return true;
      }
      if (std::max(l2, p + count - 1) > cap) return false;
      out = overwrite(t2, l2, p, t1 + start - 1, count);
      return true;
    }
    case 36: out.assign(t1, static_cast<size_t>(l1)); return true;
    case 37:
    case 38:
    case 39:
    case 40: {
      out.assign(t1, static_cast<size_t>(l1));
      bool word_start = true;
      for (size_t i = 0; i < out.size(); ++i) {
        char& c = out[i];
        if (fn == 37) c = lower(c);
        if (fn == 38) c = upper(c);
        if (fn == 39) c = i == 0 ? upper(c) : lower(c);
        if (fn == 40) {
          if (c == ' ') {
            word_start = true;
          } else {
            c = word_start ? upper(c) : lower(c);
            word_start = false;
          }
        }
      }
      return true;
    }
    case 41:
    case 42:
    case 43: {
      const int w = rnd16(a.num(1));
      if (w <= 0) return true;
      // The width and the text together must fit the work area.
      if (w + l1 > cap) return false;
      out = field(fn, t1, l1, w);
      return true;
    }
    case 44:
    case 45: {
      const int32_t day = rnd32(a.num(0));
      if (day < 1) return true;
      char name[10];
      if (fn == 44) {
        values::daynam(day, name);
      } else {
        int y = 0, m = 0, d = 0;
        values::dayymd(day, y, m, d);
        values::monnam(m, name);
      }
      out = trim_right(name, 10);
      return true;
    }
  }
  return true;
}

}  // namespace

void functx(int fn, TextWork& w) {
  const int cap = 2 * w.size;
  if (fn < 27 || fn > 45 || FUNCTAB[fn].family != Family::kText || w.area == nullptr || w.size < 1) {
    w.length[0] = 0;
    return;
  }
  Args a(w);
  std::string out;
  if (w.count < FUNCTAB[fn].args || !a.sound(FUNCTAB[fn].args) || !evaluate(fn, a, cap, out) ||
      static_cast<int>(out.size()) > cap) {
    w.length[0] = -1;
    return;
  }
  if (!out.empty()) std::memcpy(w.area, out.data(), out.size());
  w.length[0] = static_cast<int>(out.size());
}

}  // namespace expr
