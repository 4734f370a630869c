// expval and txtval: evaluating the expression in EXPWRK against a row.
//
// The token list is walked as postfix: operands are pushed, each operator
// or function takes its operands from the top and pushes its result, and
// exactly one value must be left.  A token list that does not add up (a
// row damaged elsewhere) gives null, never a value from a stale slot.  The
// token list and the constant slots are copied into the evaluator's own
// arrays first, so the compiled form stays as it is.
#include "expr/eval/expval.h"

#include <cmath>
#include <cstring>
#include <deque>
#include <string>

#include "core/expflg.h"
#include "core/le.h"
#include "core/text.h"
#include "expr/parse/exprmsg.h"
#include "expr/store/expwrk.h"
#include "expr/functions/functab.h"
#include "expr/gvars/gvar.h"
#include "expr/eval/optab.h"
#include "expr/functions/txarea.h"
#include "storage/files/dbstate.h"
#include "ui/messages/message.h"
#include "values/convert.h"
#include "values/currency.h"
#include "values/dates.h"
#include "values/settings.h"
#include "values/types.h"

namespace expr {

namespace {

using values::kText;

// One value during evaluation: a number as a DOUBLE (dates as day numbers,
// times as seconds, currency in currency units) or a text.
struct Val {
  int type = 0;  // type code 1..8
  bool null = true;
  double num = 0.0;
  const char* text = nullptr;
  int len = 0;
  bool is_text() const { return values::is_text_type(type); }
};

Val number(double x, int type) {
  Val v;
  v.type = type;
  v.null = false;
  v.num = x;
  return v;
}

Val null_of(int type) {
  Val v;
  v.type = type;
  return v;
}

double load(const uint8_t* p, int type) {
  switch (type) {
    case values::kInteger:
    case values::kDate:
    case values::kTime: return core::get32(p);
    case values::kReal: return core::getf32(p);
    case values::kCurrency:
      return values::dubfrn(values::curget(p)) / static_cast<double>(values::pow10i(values::curdec()));
    default: return core::getf64(p);
  }
}

// Class codes are the type codes of their first member.
int class_type(int cls) { return cls; }

// The operators arith knows.
bool arithmetic(int op) {
  return op == '+' || op == '-' || op == '*' || op == '/' || op == '%' || op == '^';
}

// Binary operator op on two present numbers: false when it has no value
// (a division by zero, a power it cannot take).
bool arith(int op, double x, double y, double& r) {
  switch (op) {
    case '+': r = x + y; return true;
    case '-': r = x - y; return true;
    case '*': r = x * y; return true;
    case '/':
      if (y == 0.0) return false;
      r = x / y;
      return true;
    case '%': r = x / 100.0 * y; return true;
    case '^':
      if (x == 0.0) {
        if (y <= 0.0) return false;
        r = 0.0;
      } else if (x < 1e-50) {
        // A negative (or tiny) base: only a whole exponent.
        if (y != std::trunc(y)) return false;
        r = std::pow(x, y);
      } else {
        r = std::pow(x, y);
      }
      return true;
    default: return false;
  }
}

// Rounding and the overflow test of a result of class cls: false when it
// is no number (an overflow); whole classes are rounded half away from zero.
bool settle(double& x, int cls) {
  if (!std::isfinite(x)) return false;
  if (cls == kClsInt || cls == kClsDate || cls == kClsTime) x = std::round(x);
  return true;
}

// What an operator cannot produce: null, or 0 with null-as-zero.
Val nothing_of(int type, bool zero) { return zero ? number(0.0, type) : null_of(type); }

// Rounding and the overflow test of every result.
Val finished(Val v, bool zero) {
  if (v.null || v.is_text()) return v;
  if (!settle(v.num, type_class(v.type))) return nothing_of(v.type, zero);
  return v;
}

// The value of a numeric, date or financial function (rt its type, 0 when
// it has none) for arguments of the given types.
Val function_value(int fn, const int* types, int n, double r, int rt, bool zero) {
  // A result the function cannot give for arguments of fitting types (an
  // overflow, a value outside its domain) is what an operator cannot give:
  // null, or 0 with null-as-zero.
  if (rt == 0) {
    if (const int ft = funres(fn, types, n); ft >= 1 && ft <= 7) return nothing_of(ft, zero);
  }
  return (rt >= 1 && rt <= 7) ? finished(number(r, rt), zero) : null_of(values::kReal);
}

void call_numeric(Family family, int fn, const double* v, const int* types, int n, double& r, int& rt) {
  if (family == Family::kNumeric) funcma(fn, v, types, n, r, rt);
  else if (family == Family::kDateTime) funcdt(fn, v, types, n, r, rt);
  else funcfi(fn, v, types, n, r, rt);
}

// Storage every evaluation reuses (evaluations never nest): the texts that
// functions and variables give, which must stay put while one evaluation
// runs, and the text-function work area of at most 2048 words.
std::deque<std::string> arena;
size_t arena_used = 0;
uint8_t work_area[2 * kTxMaxWords];

struct Evaluator {
  const uint8_t* row;
  int rowbytes;
  // The copies of the token list and the slots: one pair serves every
  // evaluation (they never nest), so none is built afresh each time.
  inline static Token tok[kMaxTokens];
  int ntok = 0;
  inline static uint8_t slot[kMaxSlots][8];
  int nslot = 0;
  bool zero = false;  // null-as-zero
  int status = 0;
  int work_words = 250;

  Evaluator(const uint8_t* r, int n) : row(r), rowbytes(r == nullptr ? 0 : n) {
    arena_used = 0;
    const ExpWrk& w = EXPWRK;
    ntok = w.ntok < 0 ? 0 : (w.ntok > kMaxTokens ? kMaxTokens : w.ntok);
    nslot = w.nslot < 0 ? 0 : (w.nslot > kMaxSlots ? kMaxSlots : w.nslot);
    std::memcpy(tok, w.tok, sizeof(Token) * static_cast<size_t>(ntok));
    std::memcpy(slot, w.slot, 8 * static_cast<size_t>(nslot));
    zero = (core::EXPFLG.null_as_zero & 1) != 0;
    // The text-function work area: the longest text plus 50 words, within
    // 250..2048 words.
    int longest = 0;
    for (int i = 0; i < ntok; ++i)
      if (tok[i].code == kText && tok[i].aux > longest) longest = tok[i].aux;
    for (int i = 0; i < w.nref && i < kMaxRefs; ++i)
      if (w.ref[i].length > longest) longest = w.ref[i].length;
    work_words = txsize(longest);
  }

  // A copy of n characters that lives until the next evaluation.
  const char* keep(const char* p, size_t n) {
    if (arena_used == arena.size()) arena.emplace_back();
    std::string& s = arena[arena_used++];
    s.assign(p, n);
    return s.data();
  }

  Val text_val(const char* p, int n, int type) {
    Val v;
    v.type = type;
    v.null = false;
    v.text = p;
    v.len = n;
    return v;
  }

  // The value a stored field holds: `bytes` from p, of the given type.
  Val field(const uint8_t* p, int bytes, int type) {
    if (values::is_text_type(type)) {
      const char* t = reinterpret_cast<const char*>(p);
      // A text holding either null marker is null; a text shorter than the
      // markers holds as much of them as fits.
      const int n = bytes < 4 ? bytes : 4;
      if (std::memcmp(t, values::NULVAL.text, static_cast<size_t>(n)) == 0 ||
          std::memcmp(p, values::NULVAL.numeric, static_cast<size_t>(n)) == 0)
        return null_of(type);
      return text_val(t, bytes, type);
    }
    if (values::isnull(p)) return null_of(type);
    return number(load(p, type), type);
  }

  bool operand(const Token& k, Val& v) {
    const ExpWrk& w = EXPWRK;
    switch (k.code) {
      case kTokColumn: {
        if (k.value < 1 || k.value > w.nref) return false;
        const RefEntry& e = w.ref[k.value - 1];
        const int type = e.type;
        if (type < 1 || type > 7 || e.position < 1) return false;
        const int bytes = values::is_text_type(type) ? e.length : values::typbyt(type);
        const int off = 2 * (e.position - 1);
        if (bytes < 1 || off + bytes > rowbytes) return false;
        v = field(row + off, bytes, type);
        return true;
      }
      case kTokVariable: {
        if (k.value < 1 || k.value > w.nref) return false;
        const RefEntry& e = w.ref[k.value - 1];
        const int n = e.position;
        int type = 0, length = 0, position = 0;
        if (gvinfo(n, type, length, position) != 0) return false;
        if (n == 1 && type == values::kDate) {
          v = number(values::qddate(), type);
          return true;
        }
        if (n == 2 && type == values::kTime) {
          v = number(values::qdtime(), type);
          return true;
        }
        if (length < 1) return false;
        std::string copy(static_cast<size_t>(length), ' ');
        gvget(n, copy.data());
        const char* p = keep(copy.data(), copy.size());
        v = field(reinterpret_cast<const uint8_t*>(p), length, type);
        return true;
      }
      case kText: {
        if (k.aux == 0) {  // the null constant
          v = null_of(kText);
          return true;
        }
        const int need = (k.aux + 7) / 8;
        if (k.aux < 0 || k.value < 1 || k.value - 1 + need > nslot) return false;
        v = text_val(reinterpret_cast<const char*>(slot[k.value - 1]), k.aux, kText);
        return true;
      }
      case values::kInteger:
      case values::kDate:
      case values::kTime:
      case values::kCurrency:
      case values::kDouble:
      case values::kReal:
        if (k.value < 1 || k.value > nslot) return false;
        v = values::isnull(slot[k.value - 1]) ? null_of(k.code)
                                               : number(core::getf64(slot[k.value - 1]), k.code);
        return true;
      default: return false;
    }
  }

  // A null number takes part as 0 with the null-as-zero setting.
  void as_zero(Val& v) const {
    if (zero && v.null && !v.is_text()) {
      v.null = false;
      v.num = 0.0;
    }
  }

  // What an operator cannot produce: null, or 0 with null-as-zero.
  Val nothing(int type) const { return nothing_of(type, zero); }

  // Rounding and the overflow test of every result.
  Val finish(Val v) const { return finished(v, zero); }

  Val unary(int op, Val a) const {
    as_zero(a);
    const int cls = opres(op, 1, type_class(a.type), 0);
    if (cls == 0 || a.is_text()) return null_of(values::kReal);
    if (a.null) return null_of(class_type(cls));
    return finish(number(-a.num, class_type(cls)));
  }

  Val binary(int op, Val a, Val b) const {
    as_zero(a);
    as_zero(b);
    const int cls = opres(op, 2, type_class(a.type), type_class(b.type));
    if (cls == 0 || a.is_text() || b.is_text()) return null_of(values::kReal);
    const int type = class_type(cls);
    if (a.null || b.null) return null_of(type);
    if (!arithmetic(op)) return null_of(type);
    double r = 0.0;
    if (!arith(op, a.num, b.num, r)) return nothing(type);
    return finish(number(r, type));
  }

  // A text function through its work area; false when it does not fit.
  bool text_function(int fn, Val* args, int n, Val& out) {
    if (n > kMaxTextArgs) return false;
    TxArg in[kMaxTextArgs];
    for (int i = 0; i < n; ++i) in[i] = {args[i].type, args[i].null, args[i].text, args[i].len, args[i].num};
    TextWork w;
    w.area = work_area;
    w.size = work_words;
    if (!txarea(w, in, n)) return false;
    functx(fn, w);
    const int len = w.length[0];
    if (len < 0 || len > 2 * work_words) return false;
    out = text_val(keep(reinterpret_cast<const char*>(work_area), static_cast<size_t>(len)), len, kText);
    return true;
  }

  // Applies function fn to n arguments; false after message 2136.
  bool function(int fn, Val* args, int n, Val& out) {
    const FuncInfo& f = FUNCTAB[fn];
    int types[kMaxFuncArgs];
    for (int i = 0; i < n; ++i) {
      as_zero(args[i]);
      types[i] = args[i].type;
    }
    if (f.family == Family::kConditional) {
      if (n != 4) {
        out = null_of(values::kReal);
        return true;
      }
      const Val& a = args[0];
      const Val& b = args[1];
      bool hold = false;
      if (!a.null && !b.null) {
        if (fn == 68) hold = std::fabs(a.num - b.num) < static_cast<double>(0.000001f);
        else if (fn == 69) hold = a.num < b.num;
        else hold = a.num > b.num;
      }
      out = hold ? args[2] : args[3];
      if (const int rt = funres(fn, types, n)) out.type = rt;
      return true;
    }
    for (int i = 0; i < n; ++i) {
      if (args[i].null) {
        out = null_of(f.family == Family::kText ? kText : values::kReal);
        return true;
      }
    }
    double r = 0.0;
    int rt = 0;
    switch (f.family) {
      case Family::kText:
        if (!text_function(fn, args, n, out)) {
          experr(2136);
          return false;
        }
        return true;
      case Family::kTextMeasure: {
        TextArg t[kMaxTextArgs];
        if (n > kMaxTextArgs) break;
        for (int i = 0; i < n; ++i) t[i] = {args[i].type, args[i].text, args[i].len, args[i].num};
        if (funcsp(fn, t, n, r, rt) != 0) return false;
        break;
      }
      default: {
        double v[kMaxFuncArgs];
        for (int i = 0; i < n; ++i) {
          if (args[i].is_text()) {
            out = null_of(values::kReal);
            return true;
          }
          v[i] = args[i].num;
        }
        call_numeric(f.family, fn, v, types, n, r, rt);
        out = function_value(fn, types, n, r, rt, zero);
        return true;
      }
    }
    out = (rt >= 1 && rt <= 7) ? finish(number(r, rt)) : null_of(values::kReal);
    return true;
  }

  // Walks the whole token list: false when it does not leave one value
  // (v is then null) or after a message (status -1).
  bool numeric(Val& result) {
    // Reused from one evaluation to the next (they never nest), so the stack
    // is not built afresh every time.
    static Val stack[kMaxTokens];
    int depth = 0;
    for (int i = 0; i < ntok; ++i) {
      const Token& k = tok[i];
      if (k.code == kTokOperator) {
        const int n = k.aux == 1 ? 1 : 2;
        if (depth < n) return false;
        const Val r = n == 1 ? unary(k.value, stack[depth - 1]) : binary(k.value, stack[depth - 2], stack[depth - 1]);
        depth -= n;
        stack[depth++] = r;
      } else if (k.code == kTokFunction) {
        const int n = k.aux;
        if (k.value < 1 || k.value > kFunctions || n < 1 || n > depth) return false;
        Val r;
        if (!function(k.value, stack + depth - n, n, r)) {
          status = -1;
          return false;
        }
        depth -= n;
        stack[depth++] = r;
      } else {
        Val v;
        if (!operand(k, v)) return false;
        stack[depth++] = v;
      }
    }
    if (depth != 1) return false;
    result = stack[0];
    return true;
  }

  // The text walk: functions first, then the operands joined in order, the
  // operators taken in order ("&" one blank, "+" none).  False when the
  // list does not add up, or after a message (status -1).
  bool text(std::string& out, int cap) {
    struct Item {
      bool op = false;
      int code = 0;
      Val v;
    };
    // Every token adds at most one item, so the token count bounds them;
    // reused from one evaluation to the next like the numeric stack.
    static Item items[kMaxTokens];
    int nitems = 0;
    for (int i = 0; i < ntok; ++i) {
      const Token& k = tok[i];
      if (k.code == kTokOperator) {
        items[nitems++] = {true, k.value, {}};
      } else if (k.code == kTokFunction) {
        const int n = k.aux;
        if (k.value < 1 || k.value > kFunctions || n < 1 || n > nitems) return false;
        static Val args[kMaxFuncArgs];  // reused like the items
        for (int j = 0; j < n; ++j) {
          const Item& it = items[nitems - n + j];
          if (it.op) return false;
          args[j] = it.v;
        }
        nitems -= n;
        Val r;
        if (!function(k.value, args, n, r)) {
          status = -1;
          return false;
        }
        items[nitems++] = {false, 0, r};
      } else {
        Val v;
        if (!operand(k, v)) return false;
        items[nitems++] = {false, 0, v};
      }
    }
    int ops[kMaxTokens];
    const Val* vals[kMaxTokens];
    int nops = 0, nvals = 0;
    for (int j = 0; j < nitems; ++j) {
      if (items[j].op) ops[nops++] = items[j].code;
      else vals[nvals++] = &items[j].v;
    }
    if (nvals == 0 || nops + 1 != nvals) return false;
    for (int j = 0; j < nvals; ++j) {
      const Val& v = *vals[j];
      // A null or blank operand contributes nothing, not even the blank of
      // a "&" before it.
      const int n = (v.null || !v.is_text()) ? 0 : core::lenb(v.text, v.len);
      if (n == 0) continue;
      if (j > 0 && ops[j - 1] == '&' && !out.empty()) out.push_back(' ');
      out.append(v.text, static_cast<size_t>(n));
      if (static_cast<int>(out.size()) >= cap) break;
    }
    if (static_cast<int>(out.size()) > cap) out.resize(static_cast<size_t>(cap < 0 ? 0 : cap));
    return true;
  }
};

// ---- The compiled form ------------------------------------------------------
//
// An expression of numbers alone (numeric columns, numeric constants and the
// arithmetic operators, perhaps inside one numeric, date or financial
// function that gives the result) is compiled once into steps whose types are known
// beforehand, so each row is evaluated on plain numbers, without generic
// values or operator tables.  Each step does what the general walk does for
// its token, in the same order and with the same helpers, so the results
// are the same to the bit; everything else goes the general way.

struct Step {
  enum Kind : uint8_t { kLoad, kConst, kNeg, kBinary, kCall };
  Kind kind = kLoad;
  int16_t op = 0;      // kBinary: the operator; kCall: the function
  int16_t cls = 0;     // kNeg, kBinary: class of the result; kCall: arguments
  int16_t type = 0;    // kLoad: the column's type; kCall: the family
  int16_t off = 0;     // kLoad: byte offset in the row; kConst: slot index
  double value = 0.0;  // kConst, when the slot is not null
};

struct Plan {
  // What it was compiled from: the parts of EXPWRK the evaluation reads.
  int16_t ntok = -1, nslot = 0, nref = 0;
  Token tok[kMaxTokens];
  uint8_t slot[kMaxSlots][8];
  RefEntry ref[kMaxRefs];
  bool ok = false;        // false: it goes the general way
  int need = 0;           // row bytes the loads reach
  bool currency = false;  // some load is of a CURRENCY column
  int type = 0;           // type of the result (but for a function's)
  int argtype[kMaxFuncArgs];  // the types of the function's arguments
  int nstep = 0;
  Step step[kMaxTokens];
};

bool compiled_on = true;
// A few plans, so expressions taken in turn row by row keep theirs.
constexpr int kPlans = 4;
Plan plans[kPlans];
int next_plan = 0;

bool compiled_from(const Plan& p, const ExpWrk& w) {
  return p.ntok == w.ntok && p.nslot == w.nslot && p.nref == w.nref &&
         std::memcmp(p.tok, w.tok, sizeof(Token) * static_cast<size_t>(w.ntok)) == 0 &&
         std::memcmp(p.slot, w.slot, 8 * static_cast<size_t>(w.nslot)) == 0 &&
         std::memcmp(p.ref, w.ref, sizeof(RefEntry) * static_cast<size_t>(w.nref)) == 0;
}

// Compiles EXPWRK into p; p.ok stays false for what it does not take.
void compile(Plan& p, const ExpWrk& w) {
  p.ntok = w.ntok;
  p.nslot = w.nslot;
  p.nref = w.nref;
  std::memcpy(p.tok, w.tok, sizeof(Token) * static_cast<size_t>(w.ntok));
  std::memcpy(p.slot, w.slot, 8 * static_cast<size_t>(w.nslot));
  std::memcpy(p.ref, w.ref, sizeof(RefEntry) * static_cast<size_t>(w.nref));
  p.ok = false;
  p.need = 0;
  p.currency = false;
  p.nstep = 0;
  int types[kMaxTokens];
  int depth = 0;
  for (int i = 0; i < w.ntok; ++i) {
    const Token& k = w.tok[i];
    Step s;
    if (k.code == kTokOperator) {
      const int n = k.aux == 1 ? 1 : 2;
      if (depth < n) return;
      const int a = types[depth - n];
      if (n == 1) {
        const int cls = opres(k.value, 1, type_class(a), 0);
        if (cls == 0 || values::is_text_type(a)) return;
        s.kind = Step::kNeg;
        s.cls = static_cast<int16_t>(type_class(class_type(cls)));
        types[depth - 1] = class_type(cls);
      } else {
        const int b = types[depth - 1];
        const int cls = opres(k.value, 2, type_class(a), type_class(b));
        if (cls == 0 || values::is_text_type(a) || values::is_text_type(b) || !arithmetic(k.value)) return;
        s.kind = Step::kBinary;
        s.op = k.value;
        s.cls = static_cast<int16_t>(type_class(class_type(cls)));
        --depth;
        types[depth - 1] = class_type(cls);
      }
    } else if (k.code == kTokColumn) {
      if (k.value < 1 || k.value > w.nref) return;
      const RefEntry& e = w.ref[k.value - 1];
      const int type = e.type;
      if (type < 1 || type > 7 || values::is_text_type(type) || e.position < 1) return;
      const int bytes = values::typbyt(type);
      const int off = 2 * (e.position - 1);
      if (bytes < 1) return;
      if (off + bytes > p.need) p.need = off + bytes;
      if (type == values::kCurrency) p.currency = true;
      s.kind = Step::kLoad;
      s.type = static_cast<int16_t>(type);
      s.off = static_cast<int16_t>(off);
      types[depth++] = type;
    } else if (k.code == values::kInteger || k.code == values::kDate || k.code == values::kTime ||
               k.code == values::kCurrency || k.code == values::kDouble || k.code == values::kReal) {
      if (k.value < 1 || k.value > w.nslot) return;
      s.kind = Step::kConst;
      s.off = static_cast<int16_t>(k.value - 1);
      s.value = core::getf64(w.slot[k.value - 1]);
      types[depth++] = k.code;
    } else if (k.code == kTokFunction) {
      // The result's type is the function's own, known only at run time:
      // taken as the last token alone.
      const int n = k.aux;
      if (i != w.ntok - 1 || k.value < 1 || k.value > kFunctions || n < 1 || n > depth || n > kMaxFuncArgs) return;
      const Family family = FUNCTAB[k.value].family;
      if (family == Family::kConditional || family == Family::kText || family == Family::kTextMeasure) return;
      for (int j = 0; j < n; ++j) {
        p.argtype[j] = types[depth - n + j];
        if (values::is_text_type(p.argtype[j])) return;
      }
      s.kind = Step::kCall;
      s.op = k.value;
      s.cls = static_cast<int16_t>(n);
      s.type = static_cast<int16_t>(family);
      depth -= n;
      types[depth++] = values::kReal;
    } else {
      return;  // variables and texts go the general way
    }
    p.step[p.nstep++] = s;
  }
  if (depth != 1) return;
  p.type = types[0];
  p.ok = true;
}

// The plan for EXPWRK, compiled now when it has none; null when the
// expression goes the general way.
const Plan* plan_for(const ExpWrk& w) {
  if (!compiled_on || w.ntok < 1 || w.ntok > kMaxTokens || w.nslot < 0 || w.nslot > kMaxSlots || w.nref < 0 ||
      w.nref > kMaxRefs)
    return nullptr;
  for (const Plan& p : plans)
    if (compiled_from(p, w)) return p.ok ? &p : nullptr;
  Plan& p = plans[next_plan];
  next_plan = (next_plan + 1) % kPlans;
  compile(p, w);
  return p.ok ? &p : nullptr;
}

// Evaluates a plan against a row; false when the row is too short for its
// loads (the general walk then gives the null it gives for that).
bool run(const Plan& p, const uint8_t* row, int rowbytes, Val& out) {
  if ((row == nullptr ? 0 : rowbytes) < p.need) return false;
  const bool zero = (core::EXPFLG.null_as_zero & 1) != 0;
  const double scale = p.currency ? static_cast<double>(values::pow10i(values::curdec())) : 1.0;
  double v[kMaxTokens];
  bool nul[kMaxTokens];
  int d = 0;
  // What an operator cannot produce: null, or 0 with null-as-zero.
  auto nothing = [&](int at) {
    nul[at] = !zero;
    v[at] = 0.0;
  };
  for (int i = 0; i < p.nstep; ++i) {
    const Step& s = p.step[i];
    switch (s.kind) {
      case Step::kLoad: {
        const uint8_t* q = row + s.off;
        nul[d] = values::isnull(q);
        if (nul[d]) v[d] = 0.0;
        else if (s.type == values::kCurrency) v[d] = values::dubfrn(values::curget(q)) / scale;
        else v[d] = load(q, s.type);
        ++d;
        break;
      }
      case Step::kConst:
        // The null marker is a setting: looked at as the general walk does.
        nul[d] = values::isnull(p.slot[s.off]);
        v[d] = nul[d] ? 0.0 : s.value;
        ++d;
        break;
      case Step::kNeg: {
        const int a = d - 1;
        if (zero && nul[a]) nul[a] = false, v[a] = 0.0;
        if (nul[a]) break;
        double x = -v[a];
        if (settle(x, s.cls)) v[a] = x;
        else nothing(a);
        break;
      }
      case Step::kBinary: {
        const int a = d - 2, b = d - 1;
        --d;
        if (zero && nul[a]) nul[a] = false, v[a] = 0.0;
        if (zero && nul[b]) nul[b] = false, v[b] = 0.0;
        if (nul[a] || nul[b]) {
          nul[a] = true;
          v[a] = 0.0;
          break;
        }
        double r = 0.0;
        if (arith(s.op, v[a], v[b], r) && settle(r, s.cls)) v[a] = r;
        else nothing(a);
        break;
      }
      case Step::kCall: {  // the last step
        const int n = s.cls, base = d - n;
        bool any_null = false;
        for (int j = base; j < d; ++j) {
          if (zero && nul[j]) nul[j] = false, v[j] = 0.0;
          any_null = any_null || nul[j];
        }
        if (any_null) {
          out = null_of(values::kReal);
          return true;
        }
        double r = 0.0;
        int rt = 0;
        call_numeric(static_cast<Family>(s.type), s.op, v + base, p.argtype, n, r, rt);
        out = function_value(s.op, p.argtype, n, r, rt, zero);
        return true;
      }
    }
  }
  out = nul[0] ? null_of(p.type) : number(v[0], p.type);
  return true;
}

// Finds every variable again by name: it must still exist with its type.
bool refresh_variables() {
  ExpWrk& w = EXPWRK;
  for (int i = 0; i < w.nref && i < kMaxRefs; ++i) {
    RefEntry& e = w.ref[i];
    if (e.type >= 0) continue;
    char name[8];
    std::memcpy(name, e.name, 8);
    int number = 0, type = 0, length = 0, position = 0;
    if (core::lenb(name, 8) == 0 || gvname(name, number) != 0) return false;
    if (gvinfo(number, type, length, position) != 0 || type != -e.type) return false;
    e.position = static_cast<int16_t>(number);
    if (values::is_text_type(type)) e.length = static_cast<int16_t>(length);
  }
  return true;
}

void store_null(int ttype, uint8_t* target, int& tlen) {
  const int cap = tlen;
  if (values::is_text_type(ttype)) {
    const int n = cap < 4 ? (cap < 0 ? 0 : cap) : 4;
    values::putnul(reinterpret_cast<char*>(target), n);
    tlen = n;
    return;
  }
  const int n = values::typbyt(ttype);
  if (n > 0) {
    std::memset(target, 0, static_cast<size_t>(n));
    values::setnul(target);
  }
  tlen = n;
}

// The final value into the target type.
void store(const Val& v, int ttype, uint8_t* target, int& tlen) {
  if (v.null) return store_null(ttype, target, tlen);
  if (v.is_text()) {
    values::conval(reinterpret_cast<const uint8_t*>(v.text), v.len, kText, ttype, target, tlen);
    return;
  }
  if (!std::isfinite(v.num)) return store_null(ttype, target, tlen);
  uint8_t src[8];
  core::putf64(src, v.num);
  if (values::is_text_type(ttype)) {
    // A text shows the value as its own type shows it: a date as a date,
    // an amount with its currency form, a whole number without decimals.
    const int c = type_class(v.type);
    const double x = v.num;
    int from = values::kDouble;
    if (c == kClsInt && std::fabs(x) <= values::kMaxInteger) from = values::kInteger;
    if (c == kClsDate && x >= 1 && x <= values::kMaxDay) from = values::kDate;
    if (c == kClsTime && x >= 0 && x < values::kSecondsPerDay) from = values::kTime;
    if (from != values::kDouble) {
      core::put32(src, static_cast<int32_t>(x));
    } else if (c == kClsCur) {
      uint8_t cur[8];
      int n = 8;
      values::conval(src, 8, values::kDouble, values::kCurrency, cur, n);
      std::memcpy(src, cur, 8);
      from = values::kCurrency;
    }
    values::conval(src, values::typbyt(from), from, ttype, target, tlen);
    return;
  }
  values::conval(src, 8, values::kDouble, ttype, target, tlen);
}

void blanks(char* target, int& tlen) {
  if (tlen > 0) core::blank(target, tlen);
}

void text_eval(const uint8_t* row, int rowbytes, char* target, int& tlen, int& status) {
  status = 0;
  const int cap = tlen < 0 ? 0 : tlen;
  Evaluator e(row, rowbytes);
  static std::string out;  // reused, so its room is not asked for again each time
  out.clear();
  if (!e.text(out, cap)) {
    if (e.status != 0) {
      status = -1;
      tlen = cap;
      blanks(target, tlen);
      return;
    }
    out.clear();
  }
  if (out.empty()) {
    // The text null (its four characters where the target has room).
    tlen = cap;
    store_null(kText, reinterpret_cast<uint8_t*>(target), tlen);
    return;
  }
  std::memcpy(target, out.data(), out.size());
  tlen = static_cast<int>(out.size());
}

}  // namespace

void set_compiled_eval(bool on) { compiled_on = on; }

void txtval(const uint8_t* row, int rowbytes, char* target, int& tlen, int& status) {
  status = 0;
  if (!refresh_variables()) {
    store_null(kText, reinterpret_cast<uint8_t*>(target), tlen);
    return;
  }
  text_eval(row, rowbytes, target, tlen, status);
}

void expval(const uint8_t* row, int rowbytes, int ttype, uint8_t* target, int& tlen, int& status) {
  status = 0;
  const bool text_result = values::is_text_type(EXPWRK.type);
  if (text_result && !values::is_text_type(ttype)) {
    ui::msgvar_text(0, typname(ttype), core::lenb(typname(ttype), 8), 2158);
    experr(2158);
    status = -1;
    return;
  }
  if (!refresh_variables()) return store_null(ttype, target, tlen);
  if (text_result) return text_eval(row, rowbytes, reinterpret_cast<char*>(target), tlen, status);
  Val v;
  if (const Plan* p = plan_for(EXPWRK); p != nullptr && run(*p, row, rowbytes, v)) return store(v, ttype, target, tlen);
  Evaluator e(row, rowbytes);
  if (!e.numeric(v)) {
    status = e.status;
    return store_null(ttype, target, tlen);
  }
  store(v, ttype, target, tlen);
}

}  // namespace expr
