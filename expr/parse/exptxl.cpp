// exptxl: how long the text of a TEXT expression can be, so that a computed
// TEXT column is offered a length that holds what it computes.
#include <algorithm>
#include <cstdlib>

#include "core/le.h"
#include "core/text.h"
#include "expr/parse/exppar.h"
#include "expr/store/expwrk.h"
#include "values/dates.h"
#include "values/settings.h"
#include "values/types.h"

namespace expr {

namespace {

constexpr int kMaxText = 1500;

// One operand on the walk: its most characters, its type, and its value
// when it is a numeric constant.
struct Part {
  int len = 0;
  int type = 0;
  bool known = false;
  int value = 0;
};

// The longest of `count` 10-character names from DATVOC offset `at`.
int longest_name(int at, int count) {
  int n = 0;
  for (int k = 0; k < count; ++k) n = std::max(n, core::lenb(values::DATVOC + at + 10 * k, 10));
  return n;
}

// A count or width argument: its value when constant, else unbounded.
int count_of(const Part& p) { return p.known ? std::max(p.value, 0) : kTextUnbounded; }

int function_length(int fn, const Part* a, int n) {
  auto arg = [&](int k) { return k < n ? a[k] : Part{}; };
  switch (fn) {
    case 27: return values::is_text_type(arg(0).type) ? arg(0).len : values::lentyp(arg(0).type);
    case 29: return 1;
    case 30:
    case 41:
    case 42:
    case 43: return count_of(arg(1));
    case 33: return arg(1).known ? std::min(arg(0).len, count_of(arg(1))) : arg(0).len;
    case 34: return arg(2).known ? std::max(arg(0).len, arg(2).value - 1 + arg(1).len) : arg(0).len + arg(1).len;
    case 35: {
      const Part& t2 = arg(3);
      if (!arg(4).known) return t2.len + arg(0).len;
      int part = arg(0).len;
      if (arg(2).known) part = std::min(part, std::max(arg(2).value, 0));
      return std::max(t2.len, arg(4).value - 1 + part);
    }
    case 36:
    case 37:
    case 38:
    case 39:
    case 40: return arg(0).len;
    case 44: return longest_name(values::kVocWeekdays, 7);
    case 45: return longest_name(values::kVocMonths, 12);
    default: return values::lentyp(values::kDouble);
  }
}

}  // namespace

int exptxl() {
  const ExpWrk& w = EXPWRK;
  if (w.type != values::kText || w.ntok < 1) return 0;
  Part stack[kMaxTokens];
  int depth = 0;
  for (int i = 0; i < w.ntok; ++i) {
    const Token& k = w.tok[i];
    Part p;
    switch (k.code) {
      case kTokColumn:
      case kTokVariable: {
        if (k.value < 1 || k.value > w.nref) return kTextUnbounded;
        const RefEntry& r = w.ref[k.value - 1];
        p.type = std::abs(r.type);
        p.len = values::is_text_type(p.type) ? r.length : values::lentyp(p.type);
        break;
      }
      case kTokOperator: {
        const int args = k.aux == kOpUnary ? 1 : 2;
        if (depth < args) return kTextUnbounded;
        depth -= args;
        p = stack[depth];
        if (args == 2) p.len += stack[depth + 1].len + (k.value == '&' ? 1 : 0);
        p.type = values::kText;
        break;
      }
      case kTokFunction: {
        const int args = k.aux;
        if (args < 0 || depth < args) return kTextUnbounded;
        depth -= args;
        // A function's result is never an argument of another (the
        // arguments of a text function are single values).
        p.len = function_length(k.value, stack + depth, args);
        p.type = values::kText;
        break;
      }
      default:
        if (k.code == values::kText) {
          p.type = values::kText;
          p.len = k.aux;
        } else {
          p.type = k.code;
          p.len = values::lentyp(k.code);
          if (k.value >= 1 && k.value <= w.nslot) {
            p.known = true;
            const double v = core::getf64(w.slot[k.value - 1]);
            p.value = v > kMaxText ? kMaxText : (v < -kMaxText ? -kMaxText : static_cast<int>(v));
          }
        }
        break;
    }
    if (depth >= kMaxTokens) return kTextUnbounded;
    stack[depth++] = p;
  }
  if (depth < 1) return kTextUnbounded;
  return std::clamp(stack[depth - 1].len, 1, kMaxText);
}

}  // namespace expr
