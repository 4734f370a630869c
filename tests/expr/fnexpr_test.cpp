// Functions inside whole expressions: the plain-operand rule for the text
// measures of a numeric expression, the conditional functions with nulls,
// rule V result types, and arguments that must not wrap.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "core/le.h"
#include "expr/parse/exppar.h"
#include "expr/eval/expval.h"
#include "expr/store/expwrk.h"
#include "expr/eval/fold.h"
#include "expr_env.h"
#include "values/currency.h"

namespace {

using namespace expr;

constexpr double kNull = std::numeric_limits<double>::quiet_NaN();

class FnExpr : public exprtest::ExprTest {
 protected:
  void SetUp() override {
    exprtest::ExprTest::SetUp();
    expset();
    std::memset(row_, 0, sizeof row_);
    core::setfield(reinterpret_cast<char*>(at(1)), 10, "hELLO wORLD");  // NAME (10)
    core::putf32(at(6), 1.5f);                                          // PRICE
    values::setnul(at(8));                                                // TAX: null
    core::put32(at(10), 3);                                             // QTY
    core::put32(at(12), 2191090);                                       // DAY: 1 January 2000
    core::put32(at(14), 3600);                                          // HOUR
    values::curput(at(16), values::curfrom(1234));                        // COST: 12.34
    core::putf64(at(20), 0.1);                                          // BIG
    core::setfield(reinterpret_cast<char*>(at(26)), 3, "x");            // CODE
  }
  uint8_t* at(int word) { return row_ + 2 * (word - 1); }

  // The result type, or minus the refusal's message.
  int check(const std::string& t) {
    int type = 0, st = 0;
    expbld(t.data(), static_cast<int>(t.size()), 1, type, st);
    return st == 0 ? type : -message();
  }
  double num(const std::string& t) {
    if (check(t) <= 0) return -999999.0;
    uint8_t out[8] = {};
    int len = 8, st = 0;
    expval(row_, sizeof row_, values::kDouble, out, len, st);
    EXPECT_EQ(st, 0) << t;
    return values::isnull(out) ? kNull : core::getf64(out);
  }
  std::string str(const std::string& t) {
    if (check(t) <= 0) return "refused";
    char out[40];
    int len = 40, st = 0;
    expval(row_, sizeof row_, values::kText, reinterpret_cast<uint8_t*>(out), len, st);
    EXPECT_EQ(st, 0) << t;
    return std::string(out, static_cast<size_t>(len));
  }
  uint8_t row_[2 * exprtest::kItemsRowWords];
};

TEST_F(FnExpr, TextMeasuresTakePlainOperandsOnly) {
  struct Case {
    const char* text;
    int result;  // result type, or minus the message
  } cases[] = {
      {"LEN(NAME) + 1", values::kInteger},
      {"F28(CODE) * F32(NAME, CODE)", values::kInteger},
      {"LEN(STR(QTY))", -2157},
      {"LEN(NAME & CODE)", -2157},
      {"LEN(NAME + CODE)", -2157},
      {"F28(TRIM(NAME))", -2157},
      {"F32(NAME, CODE & NAME)", -2157},
      {"F32(F37(NAME), CODE)", -2157},
      {"LEN(QTY)", -2156},  // a wrong class is found first
  };
  for (const Case& c : cases) EXPECT_EQ(check(c.text), c.result) << c.text;
  EXPECT_EQ(num("LEN(NAME) + 1"), 11);
  EXPECT_EQ(num("F32(NAME, \"wor\")"), 7);
}

TEST_F(FnExpr, ConditionalsSeeNulls) {
  struct Case {
    const char* text;
    double want;
  } cases[] = {
      {"IFEQ(1, 1.0000001, 10, 20)", 10},
      {"IFEQ(1, 1.0000011, 10, 20)", 20},
      {"IFLT(TAX, 2, 10, 20)", 20},  // a null a gives d
      {"IFLT(2, TAX, 10, 20)", 20},
      {"IFLT(1, 2, 10, TAX)", 10},
      {"F70(3, 2, TAX, 1)", kNull},  // the chosen value is null
      {"F70(2, 3, 1, TAX)", kNull},
      {"F70(3, 2, QTY, TAX)", 3},
      {"ABS(TAX)", kNull},           // every other function is null
      {"FVAMT(TAX, 0.05, 10)", kNull},
  };
  for (const Case& c : cases) {
    double got = num(c.text);
    if (std::isnan(c.want))
      EXPECT_TRUE(std::isnan(got)) << c.text << " gave " << got;
    else
      EXPECT_EQ(got, c.want) << c.text;
  }
}

TEST_F(FnExpr, RuleTypes) {
  EXPECT_EQ(check("AVG(QTY, COST)"), values::kCurrency);
  EXPECT_EQ(check("AVG(DAY, DAY)"), values::kDate);
  EXPECT_EQ(check("AVG(DAY, QTY)"), -2154);
  EXPECT_EQ(check("MAX(PRICE, QTY, BIG)"), values::kReal);
  EXPECT_EQ(check("IFEQ(QTY, PRICE, QTY, COST)"), values::kCurrency);
  EXPECT_EQ(check("IFEQ(DAY, QTY, 1, 2)"), -2155);
  EXPECT_EQ(num("AVG(QTY, COST)"), (3 + 12.34) / 2);
  EXPECT_EQ(num("AVG(DAY, DAY + 3)"), 2191092);  // DATE results are rounded
}

TEST_F(FnExpr, TextFunctionsInTextExpressions) {
  struct Case {
    const char* text;
    const char* want;
  } cases[] = {
      {"F40(NAME)", "Hello Worl"},
      {"F39(NAME) & CODE", "Hello worl x"},
      {"MID(NAME, 40000, 1)", "hELLO wORL"},  // the count is clamped, never wrapped
      {"MID(NAME, 3, 2) + F30(CODE, 3)", "ELLxxx"},  // count 3 from position 2
      {"F34(CODE, \"yz\", 3)", "x yz"},
      {"F43(CODE, 4) + \"|\"", "   x|"},
      {"F44(DAY) & F45(DAY)", "Saturday January"},
  };
  for (const Case& c : cases) EXPECT_EQ(str(c.text), c.want) << c.text;
  // No weekday or month before day 1: empty results, so the text null.
  core::put32(at(12), 0);
  EXPECT_EQ(str("F44(DAY) & F45(DAY)"), "-0- ");
}

}  // namespace
