// The TEXT length a computed column is offered: the most characters its
// expression can give, from its texts, columns, joins and text functions.
#include <gtest/gtest.h>

#include <string>

#include "expr/parse/exppar.h"
#include "values/types.h"
#include "expr_env.h"

namespace {

using namespace expr;

class ExpTxl : public exprtest::ExprTest {
 protected:
  void SetUp() override {
    ExprTest::SetUp();
    const struct {
      int fn;
      const char* name;
    } named[] = {{30, "REPEAT"}, {34, "OVERLAY"}, {35, "PUTSTR"}, {38, "UCASE"}, {41, "CJUST"},
                 {44, "DNAME"},  {45, "MNAME"}};
    for (const auto& n : named) core::setfield(core::OPWORD[n.fn - 1], 8, n.name);
  }
  // The offered length of an expression over table 1, -1 when refused.
  static int offered(const std::string& text) {
    int type = 0, st = 0;
    expbld(text.data(), static_cast<int>(text.size()), 1, type, st);
    return st == 0 ? exptxl() : -1;
  }
};

TEST_F(ExpTxl, TheLongestTextTheExpressionGives) {
  // ITEMS: NAME TEXT 10, CODE TEXT 3, QTY INTEGER, DAY DATE.
  const struct {
    const char* text;
    int length;
  } cases[] = {
      {"UCASE('NAME')", 10},
      {"'NAME'", 10},
      {"\"abc\"", 3},
      {"'NAME' & 'CODE'", 14},  // "&" puts a blank between
      {"'NAME' + 'CODE'", 13},
      {"'NAME' + 'CODE' & \"xy\"", 16},
      {"\"(\" + 'CODE' + \")\"", 5},
      {"MID('NAME', 4, 2)", 4},
      {"MID('NAME', 40, 2)", 10},     // no more than the text has
      {"MID('NAME', 'QTY', 2)", 10},  // a count not known: the whole text
      {"REPEAT('CODE', 30)", 30},
      {"REPEAT('CODE', 'QTY')", kTextUnbounded},
      {"CJUST('CODE', 20)", 20},
      {"OVERLAY('CODE', 'NAME', 5)", 14},
      {"OVERLAY('NAME', 'CODE', 2)", 10},
      {"PUTSTR('NAME', 1, 2, 'CODE', 3)", 4},
      {"STR('QTY')", 10},
      {"\"x\" & STR('QTY')", 12},
      {"TRIM('NAME') + 'CODE'", 13},
      {"DNAME('DAY')", 9},   // Wednesday
      {"MNAME('DAY')", 9},   // September
      {"\"\" + \"\"", 1},
      // At the limit of a TEXT column and past it.
      {"REPEAT(\"a\", 1499)", 1499},
      {"REPEAT(\"a\", 1500)", 1500},
      {"REPEAT(\"a\", 1501)", 1500},
  };
  for (const auto& c : cases) EXPECT_EQ(offered(c.text), c.length) << c.text;
}

TEST_F(ExpTxl, NoTextExpressionOffersNothing) {
  EXPECT_EQ(offered("'QTY' * 2"), 0);
  EXPECT_EQ(offered("LEN('NAME')"), 0);
  EXPECT_EQ(offered("'DAY'"), 0);
}

}  // namespace
