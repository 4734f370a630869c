// expchk: the type check.  The token list is walked as the evaluator walks
// it, with classes in place of values; every operator and function gets
// its result class from the tables, and exactly one value must be left.
#include "expr/parse/exppar.h"
#include "expr/parse/exprmsg.h"
#include "expr/store/expwrk.h"
#include "expr/functions/functab.h"
#include "expr/eval/optab.h"
#include "ui/messages/message.h"

namespace expr {

namespace {

int refuse(int message, int& status) {
  experr(message);
  status = -1;
  return 0;
}

// Operands are missing or left over: the token list is no single value.
int not_one_value(int& status) {
  ui::msgvrm(0, 2168 + kKindConstant, 0, 2145);
  ui::msgvrm(1, 2168 + kKindConstant, 0, 2145);
  return refuse(2145, status);
}

}  // namespace

int expchk(int& status) {
  status = 0;
  const ExpWrk& w = EXPWRK;
  int stack[kMaxTokens];
  int depth = 0;
  for (int i = 0; i < w.ntok; ++i) {
    const Token& k = w.tok[i];
    int cls = 0;
    switch (k.code) {
      case kTokColumn:
      case kTokVariable:
        if (k.value < 1 || k.value > w.nref) return not_one_value(status);
        cls = type_class(w.ref[k.value - 1].type);
        break;
      case kTokOperator: {
        const int n = k.aux == 1 ? 1 : 2;
        if (depth < n) return not_one_value(status);
        const int left = stack[depth - n];
        const int right = n == 2 ? stack[depth - 1] : 0;
        depth -= n;
        cls = opres(k.value, k.aux, left, right);
        if (cls == 0) {
          if (n == 2) class_param(0, left, 2151);
          else ui::msgvar_text(0, "", 0, 2151);
          ui::msgvrm(1, opdesc(k.value, k.aux), 0, 2151);
          class_param(2, n == 2 ? right : left, 2151);
          return refuse(2151, status);
        }
        break;
      }
      case kTokFunction: {
        const int n = k.aux;
        if (n < 1 || depth < n || exptab_args(k.value) < 0) return not_one_value(status);
        depth -= n;
        cls = funchk(k.value, stack + depth, n);
        if (cls == 0) {
          status = -1;
          return 0;
        }
        // The text functions and measures take plain operands only: text
        // work inside them (31(27(A)), 31(A & B)) cannot be evaluated.
        const Family fam = FUNCTAB[k.value].family;
        if (fam == Family::kText || fam == Family::kTextMeasure)
          for (int j = i - n; j < i; ++j)
            if (j < 0 || w.tok[j].code == kTokOperator || w.tok[j].code == kTokFunction) return refuse(2157, status);
        break;
      }
      default:
        cls = type_class(k.code);
        if (cls == kClsNone) return not_one_value(status);
        break;
    }
    stack[depth++] = cls;
  }
  if (depth != 1) return not_one_value(status);
  return stack[0];
}

}  // namespace expr
