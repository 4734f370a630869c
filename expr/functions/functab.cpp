// The function table data and the type rules it drives: argument classes,
// result classes and the messages of a broken rule.
#include "expr/functions/functab.h"

#include <string>

#include "core/text.h"
#include "expr/parse/exprmsg.h"
#include "ui/messages/message.h"

namespace expr {

namespace {

constexpr uint8_t I = cls_bit(kClsInt);
constexpr uint8_t R = cls_bit(kClsReal);
constexpr uint8_t T = cls_bit(kClsText);
constexpr uint8_t D = cls_bit(kClsDate);
constexpr uint8_t Tm = cls_bit(kClsTime);
constexpr uint8_t NoText = kAnyCls & static_cast<uint8_t>(~T);

using C = Check;
using Rs = Result;
using F = Family;

constexpr FuncInfo one(uint8_t m, Rs r, int rc, F f) { return {1, C::kEach2156, {m, 0, 0, 0, 0}, r, static_cast<int8_t>(rc), f}; }
constexpr FuncInfo real1() { return one(kIR, Rs::kFixed, kClsReal, F::kNumeric); }
constexpr FuncInfo pair(Rs r, int rc) { return {2, C::kPair2152, {kIR, kIR, 0, 0, 0}, r, static_cast<int8_t>(rc), F::kNumeric}; }
constexpr FuncInfo ruleV() { return {0, C::kRuleV, {NoText, 0, 0, 0, 0}, Rs::kRuleV, 0, F::kNumeric}; }
constexpr FuncInfo txt(int n, C c, uint8_t a, uint8_t b, uint8_t d, uint8_t e, uint8_t g) {
  return {static_cast<int8_t>(n), c, {a, b, d, e, g}, Rs::kFixed, kClsText, F::kText};
}
constexpr FuncInfo three(uint8_t m, int rc, F f) { return {3, C::kEach2156, {m, m, m, 0, 0}, Rs::kFixed, static_cast<int8_t>(rc), f}; }
constexpr FuncInfo cond() { return {4, C::kRuleC, {NoText, NoText, NoText, NoText, 0}, Rs::kRuleC, 0, F::kConditional}; }

}  // namespace

const FuncInfo FUNCTAB[kFunctions + 1] = {
    {},
    one(kIR, Rs::kArg1, 0, F::kNumeric),          // 1 absolute value
    pair(Rs::kIntIfBoth, 0),                      // 2 positive difference
    real1(), real1(), real1(), real1(),           // 3..6 exp, ln, log10, sqrt
    ruleV(), ruleV(), ruleV(),                    // 7..9 average, largest, smallest
    pair(Rs::kIntIfBoth, 0),                      // 10 remainder
    pair(Rs::kArg1, 0),                           // 11 sign transfer
    real1(), real1(), real1(), real1(), real1(),  // 12..16 sin, cos, tan, asin, acos
    real1(), real1(), real1(), real1(),           // 17..20 atan, sinh, cosh, tanh
    pair(Rs::kFixed, kClsReal),                   // 21 two-argument arc tangent
    real1(), real1(),                             // 22, 23 truncate, round (REAL)
    one(R, Rs::kFixed, kClsInt, F::kNumeric),     // 24 truncate to INTEGER
    one(R, Rs::kFixed, kClsInt, F::kNumeric),     // 25 round to INTEGER
    one(I, Rs::kFixed, kClsReal, F::kNumeric),    // 26 as a real number
    one(kAnyCls, Rs::kFixed, kClsText, F::kText),  // 27 value as text
    one(T, Rs::kFixed, kClsInt, F::kTextMeasure),  // 28 code of the first character
    one(I, Rs::kFixed, kClsText, F::kText),        // 29 character of a code
    txt(2, C::kNth2153, T, I, 0, 0, 0),            // 30 repeat
    one(T, Rs::kFixed, kClsInt, F::kTextMeasure),  // 31 length
    {2, C::kEach2156, {T, T, 0, 0, 0}, Rs::kFixed, kClsInt, F::kTextMeasure},  // 32 position
    txt(3, C::kNth2153, T, I, I, 0, 0),            // 33 part
    txt(3, C::kNth2153, T, T, I, 0, 0),            // 34 overwrite
    txt(5, C::kNth2153, T, I, I, T, I),            // 35 part into another text
    one(T, Rs::kFixed, kClsText, F::kText),        // 36 trailing blanks dropped
    one(T, Rs::kFixed, kClsText, F::kText),        // 37 lower case
    one(T, Rs::kFixed, kClsText, F::kText),        // 38 upper case
    one(T, Rs::kFixed, kClsText, F::kText),        // 39 first upper
    one(T, Rs::kFixed, kClsText, F::kText),        // 40 words capitalised
    txt(2, C::kNth2153, T, I, 0, 0, 0),            // 41 centred
    txt(2, C::kNth2153, T, I, 0, 0, 0),            // 42 left-aligned
    txt(2, C::kNth2153, T, I, 0, 0, 0),            // 43 right-aligned
    one(D, Rs::kFixed, kClsText, F::kText),        // 44 weekday name
    one(D, Rs::kFixed, kClsText, F::kText),        // 45 month name
    three(I, kClsDate, F::kDateTime),              // 46 date of month, day, year
    one(D, Rs::kFixed, kClsInt, F::kDateTime),     // 47 year and day of the year
    one(D, Rs::kFixed, kClsInt, F::kDateTime),     // 48 day of the month
    one(D, Rs::kFixed, kClsInt, F::kDateTime),     // 49 day of the week
    one(D, Rs::kFixed, kClsInt, F::kDateTime),     // 50 month
    one(D, Rs::kFixed, kClsInt, F::kDateTime),     // 51 year
    three(I, kClsTime, F::kDateTime),              // 52 time of hour, minute, second
    one(Tm, Rs::kFixed, kClsInt, F::kDateTime),    // 53 hours
    one(Tm, Rs::kFixed, kClsInt, F::kDateTime),    // 54 minutes
    one(Tm, Rs::kFixed, kClsInt, F::kDateTime),    // 55 seconds
    three(kNum, kClsCur, F::kFinancial),           // 56 future value of payments
    three(kNum, kClsCur, F::kFinancial),           // 57 future value of an amount
    three(kNum, kClsCur, F::kFinancial),           // 58 present value of payments
    three(kNum, kClsCur, F::kFinancial),           // 59 present value of an amount
    three(kNum, kClsCur, F::kFinancial),           // 60 loan payment
    three(kNum, kClsCur, F::kFinancial),           // 61 saving payment
    three(kNum, kClsReal, F::kFinancial),          // 62 rate of an amount
    three(kNum, kClsReal, F::kFinancial),          // 63 rate of payments to a future value
    three(kNum, kClsReal, F::kFinancial),          // 64 rate of payments to a present value
    three(kNum, kClsInt, F::kFinancial),           // 65 periods of an amount
    three(kNum, kClsInt, F::kFinancial),           // 66 periods of payments to a future value
    three(kNum, kClsInt, F::kFinancial),           // 67 periods of payments to repay a loan
    cond(), cond(), cond(),                        // 68..70 equal, below, above
};

int type_class(int type) {
  if (type < 0) type = -type;
  switch (type) {
    case 1: return kClsInt;
    case 2: case 7: return kClsReal;
    case 3: case 8: return kClsText;
    case 4: return kClsDate;
    case 5: return kClsTime;
    case 6: return kClsCur;
    default: return kClsNone;
  }
}

int exptab_args(int fn) { return (fn < 1 || fn > kFunctions) ? -1 : FUNCTAB[fn].args; }

namespace {

bool datelike(int c) { return c == kClsDate || c == kClsTime; }

// Rule V over classes: the combined class, or 0 when the mix is refused.
int rule_v(const int* cls, int count) {
  int r = cls[0];
  for (int i = 0; i < count; ++i) {
    const int c = cls[i];
    if (c == kClsText || r == kClsText) return 0;
    if (c == r) continue;
    if (datelike(c) || datelike(r)) return 0;
    if (c == kClsCur) r = kClsCur;
    else if (r == kClsInt) r = c;
  }
  return r;
}

// Rule C over classes of a, b, c, d: the result class, or 0 when refused.
int rule_c(const int* cls) {
  for (int i = 0; i < 4; ++i)
    if (cls[i] == kClsText || cls[i] == kClsNone) return 0;
  auto clash = [](int x, int y) { return x != y && (datelike(x) || datelike(y)); };
  if (clash(cls[0], cls[1]) || clash(cls[2], cls[3])) return 0;
  int r = cls[2];
  if (cls[2] != cls[3]) {
    if (cls[2] == kClsInt) r = cls[3];
    if (cls[3] == kClsCur) r = kClsCur;
  }
  return r;
}

void name_param(int slot, int fn, int owner) {
  const char* n = opword(fn);
  ui::msgvar_text(slot, n, core::lenb(n, 8), owner);
}

}  // namespace

int funchk(int fn, const int* cls, int count) {
  if (fn < 1 || fn > kFunctions) return 0;
  const FuncInfo& f = FUNCTAB[fn];
  // A TEXT argument of 7..9 or 68..70 is a wrong class of its own (2156,
  // the first one in order); the rule's own message is for the mixes.
  if (f.check == Check::kRuleV || f.check == Check::kRuleC) {
    for (int i = 0; i < count; ++i) {
      if (f.mask[0] & cls_bit(cls[i])) continue;
      name_param(0, fn, 2156);
      class_param(1, cls[i], 2156);
      experr(2156);
      return 0;
    }
  }
  switch (f.check) {
    case Check::kRuleV: {
      const int r = count > 0 ? rule_v(cls, count) : 0;
      if (r == 0) {
        name_param(0, fn, 2154);
        experr(2154);
      }
      return r;
    }
    case Check::kRuleC: {
      const int r = count == 4 ? rule_c(cls) : 0;
      if (r == 0) {
        name_param(0, fn, 2155);
        experr(2155);
      }
      return r;
    }
    case Check::kPair2152:
      if (count != 2 || !(f.mask[0] & cls_bit(cls[0])) || !(f.mask[1] & cls_bit(cls[1]))) {
        name_param(0, fn, 2152);
        class_param(1, count > 0 ? cls[0] : 0, 2152);
        class_param(2, count > 1 ? cls[1] : 0, 2152);
        experr(2152);
        return 0;
      }
      break;
    case Check::kNth2153:
    case Check::kEach2156:
      for (int i = 0; i < count; ++i) {
        const uint8_t mask = f.args == 0 ? f.mask[0] : (i < kMaxTextArgs ? f.mask[i] : 0);
        if (mask & cls_bit(cls[i])) continue;
        if (f.check == Check::kNth2153) {
          const std::string number = std::to_string(i + 1);
          ui::msgvar_text(0, number.data(), static_cast<int>(number.size()), 2153);
          name_param(1, fn, 2153);
          class_param(2, cls[i], 2153);
          experr(2153);
        } else {
          name_param(0, fn, 2156);
          class_param(1, cls[i], 2156);
          experr(2156);
        }
        return 0;
      }
      break;
  }
  switch (f.result) {
    case Result::kFixed: return f.result_class;
    case Result::kArg1: return cls[0];
    case Result::kIntIfBoth: return (cls[0] == kClsInt && cls[1] == kClsInt) ? kClsInt : kClsReal;
    case Result::kRuleV: return rule_v(cls, count);
    case Result::kRuleC: return rule_c(cls);
  }
  return 0;
}

int funres(int fn, const int* types, int count) {
  if (fn < 1 || fn > kFunctions || count < 1 || count > kMaxFuncArgs) return 0;
  const FuncInfo& f = FUNCTAB[fn];
  int cls[kMaxFuncArgs];
  for (int i = 0; i < count; ++i) cls[i] = type_class(types[i]);
  int r = 0;
  int pick = -1;  // the argument whose actual type code the result keeps
  switch (f.result) {
    case Result::kFixed: return f.result_class == kClsReal ? 2 : f.result_class;
    case Result::kArg1: pick = 0; break;
    case Result::kIntIfBoth: return (cls[0] == kClsInt && cls[1] == kClsInt) ? 1 : 2;
    case Result::kRuleV: r = rule_v(cls, count); break;
    case Result::kRuleC: r = count == 4 ? rule_c(cls) : 0; break;
  }
  if (pick >= 0) return types[pick] < 0 ? -types[pick] : types[pick];
  // A class result: REAL for class 2, the class code otherwise.
  return r;
}

}  // namespace expr
