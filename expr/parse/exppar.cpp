// exppar and its helpers: the scanner, the operator stack (stator, oppop,
// rppop, compop, endpop), the token list (stexp, sttxt) and the source pool
// (stalg).
#include <cstring>

#include "core/dbstat.h"
#include "core/expflg.h"
#include "core/shared.h"
#include "core/le.h"
#include "core/pool.h"
#include "core/text.h"
#include "expr/parse/exppar.h"
#include "expr/parse/exprmsg.h"
#include "expr/store/expwrk.h"
#include "expr/functions/functab.h"
#include "expr/parse/parsekit.h"
#include "storage/files/dbstate.h"
#include "ui/messages/message.h"
#include "values/convert.h"
#include "values/currency.h"
#include "values/settings.h"
#include "values/types.h"

namespace expr {

namespace parsekit {

namespace {
bool too_complex(int& status) {
  experr(2180);
  status = -1;
  return false;
}
}  // namespace

bool stexp_value(int code, const uint8_t value[8], int aux, int& status) {
  ExpWrk& w = EXPWRK;
  if (w.ntok >= kMaxTokens || w.nslot >= kMaxSlots) return too_complex(status);
  std::memcpy(w.slot[w.nslot], value, 8);
  ++w.nslot;
  w.tok[w.ntok++] = {w.nslot, static_cast<int16_t>(code), static_cast<int16_t>(aux)};
  return true;
}

bool stexp_word(int code, int value, int aux, int& status) {
  uint8_t v[8];
  core::putf64(v, value);
  ExpWrk& w = EXPWRK;
  if (w.ntok >= kMaxTokens || w.nslot >= kMaxSlots) return too_complex(status);
  std::memcpy(w.slot[w.nslot], v, 8);
  ++w.nslot;
  w.tok[w.ntok++] = {static_cast<int16_t>(value), static_cast<int16_t>(code), static_cast<int16_t>(aux)};
  return true;
}

bool stref(const char name[8], int type, int position, int length, int& index, int& status) {
  ExpWrk& w = EXPWRK;
  if (w.nref >= kMaxRefs) return too_complex(status);
  RefEntry& e = w.ref[w.nref++];
  std::memcpy(e.name, name, 8);
  e.type = static_cast<int16_t>(type);
  e.position = static_cast<int16_t>(position);
  e.length = static_cast<int16_t>(length);
  index = w.nref;
  return true;
}

}  // namespace parsekit

namespace {

constexpr char kSeparators[] = "()^*%/+&-,";

bool is_sep(char c) { return c != '\0' && std::strchr(kSeparators, c) != nullptr; }

int binary_priority(int c) {
  switch (c) {
    case '^': return 40;
    case '*': case '%': case '/': return 30;
    case '-': return 20;
    case '+': case '&': return 10;
    default: return 0;
  }
}

int entry_priority(const OpEntry& e) {
  if (e.kind == kOpUnary) return 50;
  if (e.kind == kOpBinary) return binary_priority(e.code);
  return 0;
}

bool after(int prev, std::initializer_list<int> allowed) {
  for (int k : allowed)
    if (k == prev) return true;
  return false;
}

struct Parser {
  const char* text;
  int len;
  int table;
  int& status;
  ExpWrk& w = EXPWRK;
  int prev = kKindOpen;
  bool first = true;  // no token read yet
  int pend = 0;       // start of the pending source piece

  bool fail(int message) {
    experr(message);
    status = -1;
    return false;
  }

  // A token of kind `kind` after the previous one; 2150 for the first token
  // of the text, 2145 otherwise.
  bool kind_ok(int kind, std::initializer_list<int> allowed) {
    if (after(prev, allowed)) return true;
    if (first) {
      ui::msgvrm(0, 2168 + kind, 0, 2150);
      return fail(2150);
    }
    ui::msgvrm(0, 2168 + prev, 0, 2145);
    ui::msgvrm(1, 2168 + kind, 0, 2145);
    return fail(2145);
  }

  bool push(int code, int kind) {
    if (w.nops >= kMaxOps) return fail(2180);
    w.ops[w.nops++] = {static_cast<int16_t>(code), static_cast<int16_t>(kind)};
    return true;
  }

  // oppop: the top operator to the token list (a unary "+" is dropped).
  bool oppop() {
    const OpEntry e = w.ops[--w.nops];
    if (e.kind == kOpUnary && e.code == '+') return true;
    return parsekit::stexp_word(kTokOperator, e.code, e.kind, status);
  }

  // Pops operators down to the nearest "(" or "," marker: false when the
  // stack runs out first.
  bool pop_to_marker(bool& ok) {
    ok = true;
    while (w.nops > 0 && !(w.ops[w.nops - 1].kind == kOpMarker)) {
      if (w.ops[w.nops - 1].kind == kOpFunction) return false;
      if (!oppop()) {
        ok = false;
        return true;
      }
    }
    return w.nops > 0;
  }

  // rppop: 0 done, 1 no "(", 2 wrong argument count, 3 a list without a
  // function, 4 a table full.
  int rppop(int& fn) {
    int args = 0;
    for (;;) {
      bool ok = true;
      if (!pop_to_marker(ok)) return 1;
      if (!ok) return 4;
      const OpEntry m = w.ops[--w.nops];
      ++args;
      if (m.code == '(') break;
    }
    if (w.nops > 0 && w.ops[w.nops - 1].kind == kOpFunction) {
      fn = w.ops[w.nops - 1].code;
      const int want = exptab_args(fn);
      if ((want != 0 && want != args) || args > kMaxFuncArgs) return 2;
      --w.nops;
      return parsekit::stexp_word(kTokFunction, fn, args, status) ? 0 : 4;
    }
    return args >= 2 ? 3 : 0;
  }

  // compop: 0 a marker reached, 3 none, 4 a table full.
  int compop() {
    bool ok = true;
    if (!pop_to_marker(ok)) return 3;
    return ok ? 0 : 4;
  }

  // endpop: 0, 1 an open "(", 3 a "," left, 4 a table full.
  int endpop() {
    while (w.nops > 0) {
      const OpEntry& e = w.ops[w.nops - 1];
      if (e.kind == kOpMarker) return e.code == ',' ? 3 : 1;
      if (e.kind == kOpFunction) return 1;
      if (!oppop()) return 4;
    }
    return 0;
  }

  // stalg: the source text [from, to) as a text piece.
  bool stalg(int from, int to) {
    const int n = to > from ? to - from : 0;
    const int words = 1 + (n + 1) / 2;
    if (w.npool + words > kMaxPool) return fail(2180);
    w.pool[w.npool++] = static_cast<int16_t>(n);
    for (int k = 0; k < n; k += 2) {
      const uint8_t lo = static_cast<uint8_t>(text[from + k]);
      const uint8_t hi = k + 1 < n ? static_cast<uint8_t>(text[from + k + 1]) : ' ';
      w.pool[w.npool++] = static_cast<int16_t>(lo | (hi << 8));
    }
    return true;
  }

  bool stref_piece(int index) {
    if (w.npool + 1 > kMaxPool) return fail(2180);
    w.pool[w.npool++] = static_cast<int16_t>(index);
    return true;
  }

  // sttxt: a text constant over (n + 7) / 8 slots.
  bool sttxt(const char* chars, int n) {
    const int need = (n + 7) / 8;
    if (w.ntok >= kMaxTokens || w.nslot + need > kMaxSlots) return fail(2180);
    const int first_slot = w.nslot + 1;
    for (int k = 0; k < need; ++k) {
      const int take = n - 8 * k < 8 ? n - 8 * k : 8;
      core::setfield(reinterpret_cast<char*>(w.slot[w.nslot]), 8, chars + 8 * k, take);
      ++w.nslot;
    }
    w.tok[w.ntok++] = {static_cast<int16_t>(first_slot), values::kText, static_cast<int16_t>(n)};
    return true;
  }

  bool null_constant() {
    uint8_t v[8] = {};
    values::setnul(v);
    const bool zero = (core::EXPFLG.null_as_zero & 1) != 0;
    return parsekit::stexp_value(zero ? values::kInteger : values::kText, v, 0, status);
  }

  bool is_null_marker(const char* t, int n) {
    if (n == 0) return true;
    if (n > 4) return false;
    char padded[4];
    core::setfield(padded, 4, t, n);
    return std::memcmp(padded, values::NULVAL.text, 4) == 0;
  }

  // ifcons: a number, currency, date or time constant, read with the
  // types in turn; its value as a DOUBLE (currency in currency units).
  bool number_constant(const char* t, int n, int& type, uint8_t slot[8]) {
    const int order[5] = {values::kInteger, values::kDouble, values::kCurrency, values::kDate,
                          values::kTime};
    for (int ty : order) {
      uint8_t raw[8] = {};
      if (values::attmov(t, n, ty, raw) != 0) continue;
      double v = 0.0;
      switch (ty) {
        case values::kDouble: v = core::getf64(raw); break;
        case values::kCurrency:
          v = values::dubfrn(values::curget(raw)) / static_cast<double>(values::pow10i(values::curdec()));
          break;
        default: v = core::get32(raw); break;
      }
      core::DBSTAT = 0;
      core::putf64(slot, v);
      type = ty;
      return true;
    }
    core::DBSTAT = 0;
    return false;
  }

  int function_number(const char* t, int n) {
    if (n > 8) return 0;
    char name[8];
    core::setfield(name, 8, t, n);
    for (int fn = 1; fn <= kFunctions; ++fn) {
      const char* f = opword(fn);
      if (core::lenb(f, 8) == 0) continue;  // a name the settings left out
      if (core::streq(name, f, 8)) return fn;
    }
    return 0;
  }

  bool operand(int kind) {
    if (!kind_ok(kind, {kKindOpen, kKindBinary, kKindUnary, kKindComma})) return false;
    prev = kind;
    return true;
  }

  bool text_constant(const char* t, int n) {
    if (!operand(kKindConstant)) return false;
    return sttxt(t, n);
  }

  // A plain word of name length that names nothing becomes a text; the
  // first such word is kept for the type check's message.
  void note_bare(const char* t, int n) {
    if (w.bare_len != 0 || n <= 0 || n > 8) return;
    core::setfield(w.bare, 8, t, n);
    w.bare_len = static_cast<int16_t>(n);
  }

  // One token that is not a separator.  [start, stop) is its whole source
  // (quotes included); t, n its characters.
  bool word(int start, int stop, const char* t, int n, char quote) {
    // Quotes let a constant hold separators ("01/01/2000"); a quoted token
    // that is no constant is a text, never a name or a function.
    if (quote != '\'') {
      if (is_null_marker(t, n)) return operand(kKindConstant) && null_constant();
      int type = 0;
      uint8_t slot[8];
      if (number_constant(t, n, type, slot))
        return operand(kKindConstant) && parsekit::stexp_value(type, slot, 0, status);
    }
    if (quote == '"') return text_constant(t, n);
    if (quote == 0 && t[0] != '.') {
      if (n > 8) return text_constant(t, n);
      if (int fn = function_number(t, n)) return operand(kKindFunction) && push(fn, kOpFunction);
    }
    // A reference: "." marks a variable, an apostrophe a column.
    const char* name = t;
    int nlen = n;
    int want = 0;
    if (quote == '\'') {
      want = 1;
    } else if (n > 0 && t[0] == '.') {
      want = 2;
      ++name;
      --nlen;
    }
    if (want != 0 && nlen == 0) {
      const char lone = quote == '\'' ? '\'' : '.';
      return text_constant(&lone, 1);
    }
    if (!operand(kKindReference)) return false;
    if (nlen > 8) return fail(want == 1 ? 2160 : 2161);  // no name is that long
    char padded[8];
    core::setfield(padded, 8, name, nlen);
    int st = 0;
    const int found = statts(padded, want, table, st);
    if (st != 0) {
      status = -1;
      return false;
    }
    if (found == 0) {
      prev = kKindConstant;
      note_bare(t, n);
      return sttxt(t, n);
    }
    if (!stalg(pend, start)) return false;
    if (!stref_piece(w.nref)) return false;
    pend = stop;
    return true;
  }

  bool separator(int& i) {
    const char c = text[i];
    switch (c) {
      case ')': {
        if (!kind_ok(kKindClose, {kKindConstant, kKindClose, kKindReference})) return false;
        int fn = 0;
        switch (rppop(fn)) {
          case 0: break;
          case 1: return fail(2146);
          case 2: {
            const char* name = opword(fn);
            ui::msgvar_text(0, name, core::lenb(name, 8), 2147);
            return fail(2147);
          }
          case 3: return fail(2148);
          default: return status == -1 ? false : fail(2180);
        }
        prev = kKindClose;
        ++i;
        return true;
      }
      case ',': {
        if (!kind_ok(kKindComma, {kKindConstant, kKindClose, kKindReference})) return false;
        switch (compop()) {
          case 0: break;
          case 3: return fail(2148);
          default: return status == -1 ? false : fail(2180);
        }
        prev = kKindComma;
        ++i;
        return push(',', kOpMarker);
      }
      case '(':
        if (!kind_ok(kKindOpen, {kKindOpen, kKindFunction, kKindBinary, kKindUnary, kKindComma}))
          return false;
        prev = kKindOpen;
        ++i;
        return push('(', kOpMarker);
      default: break;
    }
    int op = c;
    int width = 1;
    if (c == '*' && i + 1 < len && text[i + 1] == '*') {
      op = '^';
      width = 2;
    }
    if ((c == '+' || c == '-') && after(prev, {kKindOpen, kKindBinary, kKindUnary, kKindComma})) {
      if (!kind_ok(kKindUnary, {kKindOpen, kKindBinary, kKindUnary, kKindComma})) return false;
      prev = kKindUnary;
      ++i;
      return push(c, kOpUnary);
    }
    if (!kind_ok(kKindBinary, {kKindConstant, kKindClose, kKindReference})) return false;
    const int pri = binary_priority(op);
    while (w.nops > 0 && entry_priority(w.ops[w.nops - 1]) >= pri && pri > 0)
      if (!oppop()) return false;
    prev = kKindBinary;
    i += width;
    return push(op, kOpBinary);
  }

  bool run() {
    int i = 0;
    for (;;) {
      while (i < len && text[i] == ' ') ++i;
      if (i >= len) {
        if (!after(prev, {kKindConstant, kKindClose, kKindReference})) {
          ui::msgvrm(0, 2168 + prev, 0, 2149);
          return fail(2149);
        }
        switch (endpop()) {
          case 0: break;
          case 1: return fail(2146);
          case 3: return fail(2148);
          default: return status == -1 ? false : fail(2180);
        }
        return stalg(pend, len);
      }
      const char c = text[i];
      if (is_sep(c)) {
        if (!separator(i)) return false;
        first = false;
        continue;
      }
      const int start = i;
      int from = i, to = i, stop = i;
      char quote = 0;
      if (c == '"' || c == '\'') {
        quote = c;
        from = i + 1;
        to = from;
        while (to < len && text[to] != c) ++to;
        stop = to < len ? to + 1 : len;
      } else {
        to = i;
        if (c == '.' && i + 1 < len && text[i + 1] == '%') to = i + 2;
        while (to < len && !is_sep(text[to])) ++to;
        stop = to;
      }
      // Trailing blanks are dropped (only blanks: any other character is
      // part of the token and shown again as it stands).
      int n = to - from;
      while (n > 0 && text[from + n - 1] == ' ') --n;
      // A name's blanks after it stay with the text that follows.
      if (!word(start, quote == 0 ? from + n : stop, text + from, n, quote)) return false;
      first = false;
      i = stop;
    }
  }
};

}  // namespace

void exppar(const char* text, int len, int table, int& status) {
  status = 0;
  expclr();
  if (len < 0) len = 0;
  Parser p{text, len, table, status};
  if (!p.run()) status = -1;
}

}  // namespace expr
