// The type check of function calls, function by function: result classes
// across the families and the refusal each wrong class gives, with its
// message parameters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expr/functions/functab.h"
#include "expr_env.h"

namespace {

using namespace expr;
using exprtest::slot;
constexpr int I = 1, R = 2, T = 3, D = 4, t = 5, C = 6;

class FunChkFamilies : public exprtest::ExprTest {};

struct Ok {
  int fn;
  std::vector<int> cls;
  int result;
};

TEST_F(FunChkFamilies, ResultClasses) {
  const Ok cases[] = {
      {1, {R}, R},            {2, {R, I}, R},         {3, {I}, R},            {6, {R}, R},
      {10, {I, I}, I},        {10, {R, I}, R},        {11, {I, R}, I},        {22, {I}, R},
      {23, {I}, R},           {25, {R}, I},           {27, {I}, T},           {27, {T}, T},
      {27, {C}, T},           {28, {T}, I},           {29, {I}, T},           {30, {T, I}, T},
      {32, {T, T}, I},        {34, {T, T, I}, T},     {35, {T, I, I, T, I}, T},
      {36, {T}, T},           {40, {T}, T},           {41, {T, I}, T},        {45, {D}, T},
      {47, {D}, I},           {51, {D}, I},           {52, {I, I, I}, t},     {55, {t}, I},
      {56, {C, R, I}, C},     {61, {R, I, C}, C},     {62, {C, C, I}, R},     {64, {I, I, I}, R},
      {67, {I, I, I}, I},
      // Rule V: one class throughout keeps it; I, R and C mix to C if any C, else R.
      {8, {t, t, t}, t},      {9, {I, R, I}, R},      {7, {R, C}, C},         {7, {C, I, R}, C},
      {8, {I}, I},
      // Rule C: the class of c, except that an I for c gives d's class and a C
      // for d gives C; a and b only have to agree when one is a date or time.
      {68, {D, D, I, R}, R},  {69, {I, R, R, C}, C},  {70, {t, t, C, I}, C},
      {68, {R, I, D, D}, D},  {69, {C, R, R, I}, R},
  };
  for (const Ok& c : cases) {
    SCOPED_TRACE("function " + std::to_string(c.fn) + " case " + std::to_string(&c - cases));
    EXPECT_EQ(funchk(c.fn, c.cls.data(), static_cast<int>(c.cls.size())), c.result);
    EXPECT_EQ(message(), 0);
  }
}

struct Bad {
  int fn;
  std::vector<int> cls;
  int message;
  std::vector<std::string> params;
};

TEST_F(FunChkFamilies, Refusals) {
  const Bad cases[] = {
      // 2152: function name and both classes, for 2, 10, 11 and 21.
      {10, {I, C}, 2152, {"F10", "INTEGER", "CURRENCY"}},
      {11, {D, D}, 2152, {"F11", "DATE", "DATE"}},
      {21, {R, t}, 2152, {"F21", "REAL", "TIME"}},
      // 2153: the number of the first wrong argument, the name, its class.
      {30, {I, I}, 2153, {"1", "F30", "INTEGER"}},
      {34, {T, I, I}, 2153, {"2", "F34", "INTEGER"}},
      {35, {T, I, I, I, T}, 2153, {"4", "F35", "INTEGER"}},
      {41, {T, R}, 2153, {"2", "F41", "REAL"}},
      {43, {D, I}, 2153, {"1", "F43", "DATE"}},
      // 2156: the name and the class of the first wrong argument.
      {3, {D}, 2156, {"F3", "DATE"}},
      {26, {R}, 2156, {"REAL", "REAL"}},
      {28, {I}, 2156, {"F28", "INTEGER"}},
      {29, {R}, 2156, {"F29", "REAL"}},
      {37, {I}, 2156, {"F37", "INTEGER"}},
      {44, {I}, 2156, {"F44", "INTEGER"}},
      {47, {I}, 2156, {"F47", "INTEGER"}},
      {52, {I, I, C}, 2156, {"TIMEOF", "CURRENCY"}},
      {62, {I, I, T}, 2156, {"F62", "TEXT"}},
      {66, {t, I, I}, 2156, {"F66", "TIME"}},
      // A TEXT argument of 7-9 and 68-70 is such a wrong class too, before
      // any mix of the others is looked at.
      {7, {I, T, D}, 2156, {"AVG", "TEXT"}},
      {9, {D, I, T}, 2156, {"F9", "TEXT"}},
      {68, {T, I, I, I}, 2156, {"IFEQ", "TEXT"}},
      {69, {D, I, I, T}, 2156, {"IFLT", "TEXT"}},
      // 2154 and 2155: the rule's mix, with the function name.
      {8, {I, D}, 2154, {"MAX"}},
      {9, {D, t}, 2154, {"F9"}},
      {7, {I, R, t}, 2154, {"AVG"}},
      {69, {I, I, t, C}, 2155, {"IFLT"}},
      {70, {t, D, I, I}, 2155, {"F70"}},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE("function " + std::to_string(c.fn) + " case " + std::to_string(&c - cases));
    EXPECT_EQ(funchk(c.fn, c.cls.data(), static_cast<int>(c.cls.size())), 0);
    EXPECT_EQ(message(), c.message);
    for (size_t i = 0; i < c.params.size(); ++i) EXPECT_EQ(slot(static_cast<int>(i)), c.params[i]);
  }
}

}  // namespace
