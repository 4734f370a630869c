// The function table: argument counts, the class rules of the type check
// with their messages and parameters, and the rules applied to actual type
// codes at evaluation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expr/functions/functab.h"
#include "expr_env.h"

namespace {

using namespace expr;
using exprtest::slot;

TEST(FuncTab, ArgumentCountsOfAllSeventyFunctions) {
  // Transcribed from the function list: 0 = any number.
  const int args[70] = {1, 2, 1, 1, 1, 1, 0, 0, 0, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1,
                        1, 1, 1, 1, 1, 2, 1, 2, 3, 3, 5, 1, 1, 1, 1, 1, 2, 2, 2, 1, 1, 3, 1, 1,
                        1, 1, 1, 3, 1, 1, 1, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4};
  for (int fn = 1; fn <= 70; ++fn) EXPECT_EQ(exptab_args(fn), args[fn - 1]) << "function " << fn;
  EXPECT_EQ(exptab_args(0), -1);
  EXPECT_EQ(exptab_args(71), -1);
}

TEST(FuncTab, FamiliesByNumber) {
  for (int fn = 1; fn <= 70; ++fn) {
    Family want = fn <= 26                            ? Family::kNumeric
                  : (fn == 28 || fn == 31 || fn == 32) ? Family::kTextMeasure
                  : fn <= 45                           ? Family::kText
                  : fn <= 55                           ? Family::kDateTime
                  : fn <= 67                           ? Family::kFinancial
                                                       : Family::kConditional;
    EXPECT_EQ(FUNCTAB[fn].family, want) << "function " << fn;
  }
}

TEST(FuncTab, TypeClassesFoldDoubleAndVartext) {
  const int want[9] = {0, 1, 2, 3, 4, 5, 6, 2, 3};
  for (int t = 0; t <= 8; ++t) EXPECT_EQ(type_class(t), want[t]) << t;
  EXPECT_EQ(type_class(-7), kClsReal);  // a global variable's negated type
  EXPECT_EQ(type_class(9), kClsNone);
}

class FunChk : public exprtest::ExprTest {};

struct Case {
  int fn;
  std::vector<int> cls;
  int result;                     // result class, or 0 when refused
  int message;                    // the refusal's message
  std::vector<std::string> params;
};

TEST_F(FunChk, ClassRulesAndTheirMessages) {
  const int I = 1, R = 2, T = 3, D = 4, t = 5, C = 6;
  const Case cases[] = {
      {1, {I}, I, 0, {}},
      {1, {R}, R, 0, {}},
      {1, {T}, 0, 2156, {"ABS", "TEXT"}},
      {1, {C}, 0, 2156, {"ABS", "CURRENCY"}},
      {2, {I, I}, I, 0, {}},
      {2, {I, R}, R, 0, {}},
      {2, {T, I}, 0, 2152, {"F2", "TEXT", "INTEGER"}},
      {2, {I, D}, 0, 2152, {"F2", "INTEGER", "DATE"}},
      {11, {R, I}, R, 0, {}},
      {21, {I, I}, R, 0, {}},
      {24, {R}, I, 0, {}},
      {24, {I}, 0, 2156, {"INT", "INTEGER"}},
      {26, {I}, R, 0, {}},
      {7, {I, C}, C, 0, {}},
      {7, {C, I}, C, 0, {}},
      {7, {I, R}, R, 0, {}},
      {7, {R, I}, R, 0, {}},
      {7, {D, D}, D, 0, {}},
      {7, {t}, t, 0, {}},
      {7, {D, I}, 0, 2154, {"AVG"}},
      {7, {I, T}, 0, 2156, {"AVG", "TEXT"}},
      {8, {R, C, I}, C, 0, {}},
      {27, {D}, T, 0, {}},
      {31, {T}, I, 0, {}},
      {31, {I}, 0, 2156, {"LEN", "INTEGER"}},
      {32, {T, I}, 0, 2156, {"F32", "INTEGER"}},
      {33, {T, I, I}, T, 0, {}},
      {33, {T, T, I}, 0, 2153, {"2", "MID", "TEXT"}},
      {33, {I, T, I}, 0, 2153, {"1", "MID", "INTEGER"}},
      {35, {T, I, I, T, R}, 0, 2153, {"5", "F35", "REAL"}},
      {44, {D}, T, 0, {}},
      {46, {I, I, I}, D, 0, {}},
      {46, {I, R, I}, 0, 2156, {"F46", "REAL"}},
      {53, {t}, I, 0, {}},
      {53, {D}, 0, 2156, {"F53", "DATE"}},
      {56, {I, R, C}, C, 0, {}},
      {56, {I, D, T}, 0, 2156, {"F56", "DATE"}},
      {62, {R, R, I}, R, 0, {}},
      {65, {R, R, I}, I, 0, {}},
      {68, {I, R, R, C}, C, 0, {}},
      {68, {I, I, I, R}, R, 0, {}},
      {68, {I, I, R, I}, R, 0, {}},
      {68, {D, D, D, D}, D, 0, {}},
      {68, {D, I, I, I}, 0, 2155, {"IFEQ"}},
      {68, {I, I, t, R}, 0, 2155, {"IFEQ"}},
      {69, {I, I, T, T}, 0, 2156, {"IFLT", "TEXT"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("function " + std::to_string(c.fn) + " case " + std::to_string(&c - cases));
    EXPECT_EQ(funchk(c.fn, c.cls.data(), static_cast<int>(c.cls.size())), c.result);
    EXPECT_EQ(message(), c.message);
    for (size_t i = 0; i < c.params.size(); ++i) EXPECT_EQ(slot(static_cast<int>(i)), c.params[i]);
  }
}

TEST_F(FunChk, EvaluationRulesUseActualTypeCodes) {
  const int two[2] = {1, 6};
  EXPECT_EQ(funres(7, two, 2), 6);
  const int dates[2] = {4, 4};
  EXPECT_EQ(funres(9, dates, 2), 4);
  const int mixed[2] = {4, 1};
  EXPECT_EQ(funres(8, mixed, 2), 0);
  const int dbl[1] = {7};
  EXPECT_EQ(funres(1, dbl, 1), 7);
  const int cond[4] = {1, 1, 1, 2};
  EXPECT_EQ(funres(70, cond, 4), 2);
  const int ints[2] = {1, 1};
  EXPECT_EQ(funres(10, ints, 2), 1);
  EXPECT_EQ(funres(31, ints, 1), 1);
  EXPECT_EQ(message(), 0);  // no messages at evaluation
}

}  // namespace
