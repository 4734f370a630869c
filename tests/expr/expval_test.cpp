// Evaluation: operator values against hand-computed results, nulls and the
// null-as-zero setting, run-time result types and their rounding, text
// joins, variables found again by name, conversion into every target type,
// and token lists that do not add up.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "core/expflg.h"
#include "core/le.h"
#include "expr/parse/exppar.h"
#include "expr/eval/expval.h"
#include "expr/gvars/gvar.h"
#include "expr_env.h"
#include "support/clock.h"
#include "values/convert.h"
#include "values/currency.h"
#include "values/dates.h"

namespace {

using namespace expr;

// NaN stands for null in the expected results. It is unequal even to itself, so comparisons go
// through same() or std::isnan.
constexpr double kNull = std::numeric_limits<double>::quiet_NaN();

class ExpVal : public exprtest::ExprTest {
 protected:
  void SetUp() override {
    exprtest::ExprTest::SetUp();
    values::set_clock(qdtest::clock_at<2000, 1, 1, 10, 20, 30>);
    std::memset(row_, 0, sizeof row_);
    text(1, "AB", 10);  // NAME
    core::putf32(at(6), 1.5f);            // PRICE
    core::putf32(at(8), 0.25f);           // TAX
    core::put32(at(10), 3);               // QTY
    core::put32(at(12), 2191090);         // DAY: 1 January 2000
    core::put32(at(14), 3600);            // HOUR: 01:00:00
    values::curput(at(16), values::curfrom(1234));  // COST: 12.34
    core::putf64(at(20), 0.1);            // BIG
    text(26, "CD", 3);  // CODE
  }
  void TearDown() override {
    values::set_clock(nullptr);
    exprtest::ExprTest::TearDown();
  }
  uint8_t* at(int word) { return row_ + 2 * (word - 1); }
  void text(int word, const char* s, int width) {
    core::setfield(reinterpret_cast<char*>(at(word)), width, s);
  }
  void null_at(int word) { values::setnul(at(word)); }

  bool build(const std::string& t) {
    int type = 0, st = 0;
    expbld(t.data(), static_cast<int>(t.size()), 1, type, st);
    return st == 0;
  }
  // Evaluates into a DOUBLE target; NaN for null.
  double num(const std::string& t, int ttype = values::kDouble) {
    if (!build(t)) return -999999.0;
    uint8_t out[8] = {};
    int len = 8, st = 0;
    expval(row_, sizeof row_, ttype, out, len, st);
    EXPECT_EQ(st, 0);
    if (values::isnull(out)) return kNull;
    switch (ttype) {
      case values::kInteger: case values::kDate: case values::kTime: return core::get32(out);
      case values::kReal: return core::getf32(out);
      case values::kCurrency: return static_cast<double>(values::curunits(values::curget(out)));
      default: return core::getf64(out);
    }
  }
  std::string str(const std::string& t, int cap = 40) {
    if (!build(t)) return "refused " + std::to_string(message());
    std::string out(static_cast<size_t>(cap < 4 ? 4 : cap), '#');
    int len = cap, st = 0;
    expval(row_, sizeof row_, values::kText, reinterpret_cast<uint8_t*>(out.data()), len, st);
    EXPECT_EQ(st, 0);
    return out.substr(0, static_cast<size_t>(len));
  }
  uint8_t row_[2 * exprtest::kItemsRowWords];
};

// The slack is relative, 1e-12 of the wanted value. For a wanted 0 it is nothing, so only an exact
// 0 passes.
bool same(double got, double want) {
  if (std::isnan(want)) return std::isnan(got);
  return got == want || std::fabs(got - want) <= 1e-12 * std::fabs(want);
}

struct NumCase {
  const char* text;
  int ttype;
  double want;
};

TEST_F(ExpVal, OperatorValues) {
  const int D = values::kDouble, I = values::kInteger, R = values::kReal, C = values::kCurrency;
  // Unary minus binds tighter than ^, so -2^2 is 4, and ^ groups from the left, so 2^3^2 is 8^2 =
  // 64. a % b means a percent of b: 50 % 200 is 100. A negative base needs a whole exponent.
  // Overflow gives null, and an INTEGER target takes 999999999 but turns 1000000000 into null.
  const NumCase cases[] = {
      {"1 + 2 * 3", D, 7},
      {"-2^2", D, 4},
      {"2^3^2", D, 64},
      {"2^-1", D, 0.5},
      {"3 / 0", D, kNull},
      {"0 / 3", D, 0},
      {"0 ^ 0", D, kNull},
      {"0 ^ -1", D, kNull},
      {"0 ^ 0.5", D, 0},
      {"(-8) ^ (1/3)", D, kNull},
      {"(-2) ^ 3", D, -8},
      {"(-2) ^ 2", D, 4},
      {"4 ^ 0.5", D, 2},
      {"50 % 200", D, 100},
      {"7 / 2", D, 3.5},  // INTEGER / INTEGER is REAL
      {"7 / 2", I, 4},
      {"2.5 + 0", I, 3},
      {"-2.5 + 0", I, -3},
      {"0.1 + 0.2", D, 0.1 + 0.2},
      {"QTY * PRICE", D, 4.5},
      {"PRICE * 1.5 + TAX", D, 2.5},
      {"PRICE * 1.5 + TAX", R, 2.5},
      {"BIG * 3", D, 0.1 * 3},
      {"1e308 * 10", D, kNull},
      {"-1e308 * 10", D, kNull},
      {"1e308 * 10", R, kNull},
      {"1e200 * 1e200", I, kNull},
      {"1e10 + 0", I, kNull},
      {"999999999 + 0", I, 999999999},
      {"1000000000 + 0", I, kNull},
      {"DAY - DAY", I, 0},
      {"DAY - \"01/01/2000\"", I, 0},  // a date constant in quotes
      {"\"01/01/2000\" + 1", values::kDate, 2191091},
      {"\"12.5\" * 2", D, 25},
      {"DAY - 10", values::kDate, 2191080},
      {"DAY + 1.7", D, -999999.0},  // DATE + REAL is refused
      {"1 + DAY", values::kDate, 2191091},
      {"HOUR + 60", values::kTime, 3660},
      {"HOUR - HOUR", I, 0},
      {"COST * COST", D, 12.34 * 12.34},  // CURRENCY * CURRENCY is REAL
      {"COST / 2", C, 617},                // 6.17 in smallest units
      {"COST + 1", C, 1334},
      {"COST * 1.5", C, 1851},
      {"50 % COST", C, 617},
      {"COST + 0", D, 12.34},
      {"-COST", C, -1234},
  };
  for (const NumCase& c : cases) {
    SCOPED_TRACE(c.text);
    const double got = num(c.text, c.ttype);
    EXPECT_TRUE(same(got, c.want)) << got << " want " << c.want;
  }
}

TEST_F(ExpVal, NullOperandsAndNullAsZero) {
  null_at(10);  // QTY
  const struct {
    const char* text;
    double off, on;
  } cases[] = {
      {"QTY + 5", kNull, 5},
      {"QTY * 2 + 1", kNull, 1},
      {"-QTY", kNull, 0},
      {"3 / 0", kNull, 0},
      {"0 ^ 0", kNull, 0},
      {"(-8) ^ (1/3)", kNull, 0},
      {"1e308 * 10", kNull, 0},
      // A function result that cannot be given, as an operator's (F3 is
      // EXP, F4 LN).
      {"F3(1000)", kNull, 0},
      {"F3(709) * 0 + 1", 1, 1},  // the largest that can be given
      {"F4(0)", kNull, 0},
      {"F4(-1)", kNull, 0},
      {"QTY", kNull, kNull},  // nothing applied to it
      {"5 - QTY", kNull, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    core::EXPFLG.null_as_zero = 0;
    EXPECT_TRUE(same(num(c.text), c.off));
    core::EXPFLG.null_as_zero = 1;
    EXPECT_TRUE(same(num(c.text), c.on));
  }
  core::EXPFLG.null_as_zero = 1;
  EXPECT_TRUE(same(num("\"\" + 2"), 2));  // the null constant is an INTEGER then
}

TEST_F(ExpVal, ResultTypesAreRoundedHalvesAwayFromZero) {
  // ROUND gives INTEGER; its result, and an INTEGER column's, round.
  EXPECT_EQ(num("ROUND(2.5)"), 3);
  EXPECT_EQ(num("ROUND(-2.5)"), -3);
  // INT cuts toward zero, where ROUND would give -3.
  EXPECT_EQ(num("INT(-2.7)"), -2);
  EXPECT_EQ(num("REAL(QTY) / 2", values::kInteger), 2);  // 1.5 rounds up
  EXPECT_EQ(num("ABS(QTY) - 4"), -1);
}

TEST_F(ExpVal, FunctionsAndConditionals) {
  EXPECT_EQ(num("ABS(-QTY)"), 3);
  // Trailing blanks do not count: NAME is ten wide but holds "AB", and "abc  " in the next check
  // measures 3.
  EXPECT_EQ(num("LEN(NAME)"), 2);
  EXPECT_EQ(num("LEN(\"abc  \")"), 3);
  // 1 * 3600 + 2 * 60 + 3 = 3723 seconds.
  EXPECT_EQ(num("TIMEOF(1, 2, 3)", values::kTime), 3723);
  EXPECT_EQ(num("IFEQ(QTY, 3, 10, 20)"), 10);
  // IFEQ compares with a small tolerance, so a difference of 1e-7 still counts as equal and the
  // third argument is chosen.
  EXPECT_EQ(num("IFEQ(1, 1.0000001, 10, 20)"), 10);
  EXPECT_EQ(num("IFLT(QTY, 3, 10, 20)"), 20);
  null_at(10);
  EXPECT_EQ(num("IFLT(QTY, 3, 10, 20)"), 20);  // a null a gives d
  // The null in the first argument selects the fourth, which is null itself, so the result is null
  // and not 20.
  EXPECT_TRUE(std::isnan(num("IFLT(QTY, 3, 10, QTY)")));
  EXPECT_TRUE(std::isnan(num("ABS(QTY)")));
  EXPECT_EQ(num("IFEQ(1, 1, 2.5, 3)", values::kInteger), 3);
}

TEST_F(ExpVal, TextJoins) {
  // & drops the trailing blanks of NAME and puts one blank between the parts; + joins them without
  // it.
  EXPECT_EQ(str("NAME & CODE"), "AB CD");
  EXPECT_EQ(str("NAME + CODE"), "ABCD");
  EXPECT_EQ(str("\"Mr \" & NAME"), "Mr AB");
  EXPECT_EQ(str("\"a\" + ((\"b\" & \"c\") + \"d\")"), "a bcd");
  EXPECT_EQ(str("\"a\" & \"b\" + \"c\""), "a bc");
  EXPECT_EQ(str("TRIM(NAME) & CODE"), "AB CD");
  EXPECT_EQ(str("NAME & CODE", 4), "AB C");  // cut at the target length
  EXPECT_EQ(str("NAME & CODE", 5), "AB CD");
  null_at(1);
  // The separating blank goes together with the null part, so no leading blank is left. In the
  // next check only the blank between the two CODE values remains.
  EXPECT_EQ(str("NAME & CODE"), "CD");  // a null contributes nothing
  EXPECT_EQ(str("CODE & NAME & CODE"), "CD CD");
  null_at(26);
  EXPECT_EQ(str("NAME & CODE"), "-0- ");  // all null: the text null
  // The text null is cut to the target length like other text.
  EXPECT_EQ(str("NAME & CODE", 2), "-0");
}

TEST_F(ExpVal, TextResultIntoAnotherTypeIsRefused) {
  // The build succeeds because the target type is known only to expval, which is where the refusal
  // with message 2158 comes from.
  ASSERT_TRUE(build("NAME & CODE"));
  uint8_t out[8];
  int len = 8, st = 0;
  expval(row_, sizeof row_, values::kInteger, out, len, st);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(message(), 2158);
  EXPECT_EQ(exprtest::slot(0), "INTEGER");
}

TEST_F(ExpVal, NumbersShownAsText) {
  EXPECT_EQ(str("QTY * 2"), "6");
  EXPECT_EQ(str("7 / 2"), "3.5");
  EXPECT_EQ(str("DAY + 1"), "01/02/2000");   // a date shows as a date
  // 3600 + 61 = 3661 seconds, shown without a leading zero on the hour.
  EXPECT_EQ(str("HOUR + 61"), "1:01:01");
  EXPECT_EQ(str("COST + 1"), "$ 13.34");
  // The difference of two dates is an INTEGER, so it shows as a plain number and not as a date.
  EXPECT_EQ(str("DAY - DAY"), "0");
  // Never cut short: a number too wide for the field is rounded to fewer
  // decimals, or shown in E notation with its exponent, or as stars.
  for (int cap = 1; cap <= 12; ++cap) {
    const std::string s = str("1234567.89 + 0", cap);
    SCOPED_TRACE(std::to_string(cap) + " [" + s + "]");
    EXPECT_LE(static_cast<int>(s.size()), cap);
    // Stars hold no number to read back, so only the length check applies to them.
    if (s.find_first_not_of('*') == std::string::npos) continue;
    double back = 0;
    ASSERT_EQ(values::dubfrt(s.data(), static_cast<int>(s.size()), back), 0);
    // Within half a unit of the last digit shown.
    const size_t e = s.find('E');
    // Without an E, find returns npos and substr takes the whole text. The exponent is left out
    // because its digits add no precision.
    const std::string mant = s.substr(0, e);
    int digits = 0;
    for (char ch : mant) digits += (ch >= '0' && ch <= '9');
    // With n digits shown, the relative error may be at most 0.5 * 10^(1-n). A mantissa of 1.2 has
    // two digits and may be off by 5 percent; 1200000 is off by about 2.8. The factor 1.0001
    // allows for floating-point error in the check itself.
    EXPECT_LE(std::fabs(back - 1234567.89) / 1234567.89, 0.5 * std::pow(10.0, 1 - digits) * 1.0001);
  }
}

TEST_F(ExpVal, VariablesFromTheClockAndFoundAgainByName) {
  EXPECT_EQ(num("TODAY", values::kDate), 2191090);
  EXPECT_EQ(num("NOW", values::kTime), 10 * 3600 + 20 * 60 + 30);
  EXPECT_TRUE(same(num(".PI * 2"), 3.141592653589793 * 2));
  int a = 0, b = 0, pos = 0;
  char na[8], nb[8];
  core::setfield(na, 8, "AVAR");
  core::setfield(nb, 8, "BVAR");
  ASSERT_EQ(gvnew(na, values::kInteger, 4, a, pos), 0);
  ASSERT_EQ(gvnew(nb, values::kInteger, 4, b, pos), 0);
  uint8_t v[4];
  core::put32(v, 41);
  ASSERT_EQ(gvput(b, v, 4), 0);
  ASSERT_TRUE(build(".BVAR + 1"));
  uint8_t out[8];
  int len = 8, st = 0;
  expval(row_, sizeof row_, values::kDouble, out, len, st);
  EXPECT_EQ(core::getf64(out), 42);
  ASSERT_EQ(gvdel(a), 0);  // BVAR moves down to number 4
  expval(row_, sizeof row_, values::kDouble, out, len, st);
  EXPECT_EQ(core::getf64(out), 42);
  EXPECT_EQ(EXPWRK.ref[0].position, 4);
  ASSERT_EQ(gvdel(4), 0);  // gone: null
  expval(row_, sizeof row_, values::kDouble, out, len, st);
  EXPECT_TRUE(values::isnull(out));
  ASSERT_EQ(gvnew(nb, values::kText, 6, b, pos), 0);  // back with another type: null
  expval(row_, sizeof row_, values::kDouble, out, len, st);
  EXPECT_TRUE(values::isnull(out));
}

TEST_F(ExpVal, TextVariablesKeepTheirCurrentLength) {
  int n = 0, pos = 0;
  char nm[8];
  core::setfield(nm, 8, "GREET");
  ASSERT_EQ(gvnew(nm, values::kText, 5, n, pos), 0);
  ASSERT_EQ(gvput(n, "Hello", 5), 0);
  ASSERT_TRUE(build(".GREET & NAME"));
  ASSERT_EQ(gvput(n, "Good evening", 12), 0);  // re-created longer
  std::string out(40, ' ');
  int len = 40, st = 0;
  expval(row_, sizeof row_, values::kText, reinterpret_cast<uint8_t*>(out.data()), len, st);
  EXPECT_EQ(out.substr(0, static_cast<size_t>(len)), "Good evening AB");
}

TEST_F(ExpVal, TokenListsThatDoNotAddUpGiveNull) {
  ASSERT_TRUE(build("QTY + 1"));
  const ExpWrk saved = EXPWRK;
  struct Edit {
    const char* what;
    void (*apply)(ExpWrk&);
  } edits[] = {
      {"two values left", [](ExpWrk& w) { w.ntok = 2; }},
      {"operator without operands", [](ExpWrk& w) { w.tok[0] = w.tok[2]; w.ntok = 1; }},
      {"reference beyond the table", [](ExpWrk& w) { w.tok[0].value = 5; }},
      {"slot beyond the count", [](ExpWrk& w) { w.tok[1].value = 40; }},
      {"column beyond the row", [](ExpWrk& w) { w.ref[0].position = 29; }},
      {"function of no arguments", [](ExpWrk& w) { w.tok[2] = {1, kTokFunction, 0}; }},
      {"function beyond 70", [](ExpWrk& w) { w.tok[2] = {71, kTokFunction, 1}; w.ntok = 3; }},
      {"function number 0", [](ExpWrk& w) { w.tok[1] = {0, kTokFunction, 1}; w.ntok = 2; }},
      {"reference 0", [](ExpWrk& w) { w.tok[0].value = 0; }},
      {"slot 0", [](ExpWrk& w) { w.tok[1].value = 0; }},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.what);
    EXPWRK = saved;
    e.apply(EXPWRK);
    uint8_t out[8];
    int len = 8, st = 0;
    expval(row_, sizeof row_, values::kDouble, out, len, st);
    EXPECT_EQ(st, 0);
    EXPECT_TRUE(values::isnull(out));
  }
  // The compiled form is not touched by evaluation.
  EXPWRK = saved;
  uint8_t out[8];
  int len = 8, st = 0;
  expval(row_, sizeof row_, values::kDouble, out, len, st);
  EXPECT_EQ(core::getf64(out), 4);
  EXPECT_EQ(std::memcmp(EXPWRK.slot, saved.slot, sizeof saved.slot), 0);
  EXPECT_EQ(std::memcmp(EXPWRK.tok, saved.tok, sizeof saved.tok), 0);
}

// Expressions of numbers alone are compiled into a faster form: every case
// here, on rows with values, with nulls and with extreme values, with and
// without null-as-zero, at two currency scales and into every target type,
// gives the same bytes, length and status as the general walk.
TEST_F(ExpVal, CompiledFormGivesTheGeneralWalksResults) {
  const char* const texts[] = {
      "QTY + 1", "QTY - PRICE", "QTY * TAX", "QTY / 2", "QTY / 0", "0 / QTY", "7 % QTY", "QTY ^ 2",
      "PRICE ^ 0.5", "(-QTY) ^ 0.5", "(-QTY) ^ 3", "0 ^ QTY", "QTY ^ -1", "-QTY", "-PRICE", "-COST", "-BIG",
      "COST * 3 / 7 + QTY", "COST * COST", "COST / COST", "50 % COST", "COST + 1", "COST * 1.5", "COST / 2",
      "DAY + 1", "DAY - DAY", "DAY - 10", "1 + DAY", "HOUR + 60", "HOUR - HOUR", "HOUR + 86400",
      "BIG * 1e300", "BIG / 3", "BIG + PRICE", "1e308 * 10", "2.5 + 0", "-2.5 + 0", "QTY * 2.5 / 3",
      "PRICE + TAX * BIG", "1 + 2 * 3 - 4 / 5", "QTY", "COST", "DAY", "BIG", "-(-QTY)",
      "DAY - \"01/01/2000\"", "\"12.5\" * QTY", "\"\" + 2", "ABS(QTY) + 1", "NAME & CODE",
      // A function that gives the result (F3 is EXP, F4 LN, F51 the year
      // of a date, F47 its day of the week).
      "ABS(-QTY)", "ABS(PRICE * 2)", "ROUND(PRICE * 3)", "INT(-BIG)", "REAL(QTY) / 2", "F3(QTY)", "F3(1000)",
      "F4(PRICE)", "F4(-QTY)", "F51(DAY)", "F51(DAY + 400)", "F47(DAY)", "TIMEOF(QTY, 2, 3)", "MAX(QTY, PRICE, 3)",
      "AVG(QTY, PRICE)", "FVAMT(COST, 0.05, QTY)", "IFEQ(QTY, 3, 10, 20)", "LEN(NAME)", "F51(DAY) + 1",
  };
  const int targets[] = {values::kInteger, values::kReal, values::kText, values::kDate,
                         values::kTime,    values::kCurrency, values::kDouble};
  // The rows: as set up, every number null, and values at the edges.
  uint8_t rows[3][sizeof row_];
  std::memcpy(rows[0], row_, sizeof row_);
  for (int w : {6, 8, 10, 12, 14, 16, 20}) null_at(w);
  std::memcpy(rows[1], row_, sizeof row_);
  core::putf32(at(6), -3.75f);
  core::putf32(at(8), 1e30f);
  core::put32(at(10), -999999999);
  core::put32(at(12), values::kMaxDay);
  core::put32(at(14), values::kSecondsPerDay - 1);
  values::curput(at(16), values::curfrom(-(values::kCurrencyLimit - 1)));
  core::putf64(at(20), -1e300);
  std::memcpy(rows[2], row_, sizeof row_);
  const int saved_decimals = values::CURFMT.decimals;
  struct Out {
    std::string bytes;
    int len = 0, st = 0;
  };
  auto eval = [](const uint8_t* row, int rowbytes, int ttype, bool compiled) {
    Out o;
    o.bytes.assign(40, '#');
    o.len = values::is_text_type(ttype) ? 12 : 8;
    set_compiled_eval(compiled);
    expval(row, rowbytes, ttype, reinterpret_cast<uint8_t*>(o.bytes.data()), o.len, o.st);
    set_compiled_eval(true);
    return o;
  };
  int compared = 0;
  for (const char* t : texts) {
    if (!build(t)) continue;
    for (int decimals : {2, 4})
      for (int zero : {0, 1})
        for (int r = 0; r < 3; ++r)
          for (int ttype : targets) {
            if (values::is_text_type(EXPWRK.type) && !values::is_text_type(ttype)) continue;
            SCOPED_TRACE(std::string(t) + " decimals " + std::to_string(decimals) + " null-as-zero " +
                         std::to_string(zero) + " row " + std::to_string(r) + " target " + std::to_string(ttype));
            values::CURFMT.decimals = decimals;
            core::EXPFLG.null_as_zero = static_cast<uint8_t>(zero);
            const Out general = eval(rows[r], sizeof row_, ttype, false);
            const Out compiled = eval(rows[r], sizeof row_, ttype, true);
            EXPECT_EQ(compiled.bytes, general.bytes);
            EXPECT_EQ(compiled.len, general.len);
            EXPECT_EQ(compiled.st, general.st);
            ++compared;
          }
  }
  values::CURFMT.decimals = saved_decimals;
  core::EXPFLG.null_as_zero = 0;
  EXPECT_GE(compared, 65 * 2 * 2 * 3 * 7);  // nearly every text is taken
  // A row too short for a column (QTY ends at byte 22), and no row at all:
  // null as the general walk gives it; constants alone need no row.
  for (const char* t : {"QTY + 1", "PRICE * 2", "1 + 2"}) {
    SCOPED_TRACE(t);
    ASSERT_TRUE(build(t));
    for (int n : {21, 22})
      EXPECT_EQ(eval(rows[0], n, values::kDouble, true).bytes, eval(rows[0], n, values::kDouble, false).bytes);
    EXPECT_EQ(eval(nullptr, 0, values::kDouble, true).bytes, eval(nullptr, 0, values::kDouble, false).bytes);
  }
  ASSERT_TRUE(build("QTY + 1"));
  EXPECT_TRUE(values::isnull(reinterpret_cast<const uint8_t*>(eval(rows[0], 21, values::kDouble, true).bytes.data())));
  EXPECT_EQ(core::getf64(reinterpret_cast<const uint8_t*>(eval(rows[0], 22, values::kDouble, true).bytes.data())), 4);
  ASSERT_TRUE(build("1 + 2"));
  EXPECT_EQ(core::getf64(reinterpret_cast<const uint8_t*>(eval(nullptr, 0, values::kDouble, true).bytes.data())), 3);
  // The null marker is a setting: a constant holding it after the form was
  // compiled is null then (the first four bytes of 1.0 are zeros).
  const values::NulVal saved_null = values::NULVAL;
  std::memset(values::NULVAL.numeric, 0, 4);
  const Out general = eval(rows[0], sizeof row_, values::kDouble, false);
  EXPECT_EQ(eval(rows[0], sizeof row_, values::kDouble, true).bytes, general.bytes);
  values::NULVAL = saved_null;
  EXPECT_EQ(general.bytes.substr(0, 4), std::string(4, '\0'));
}

TEST_F(ExpVal, TextTargetOfThreeGetsAShortNull) {
  // Both parts are null, so the join gives the text null, here cut to three characters without the
  // trailing blank.
  ASSERT_TRUE(build("\"\" & \"\""));
  char out[3] = {'x', 'x', 'x'};
  char guard[4] = {'g', 'g', 'g', 'g'};
  int len = 3, st = 0;
  txtval(row_, sizeof row_, out, len, st);
  EXPECT_EQ(len, 3);
  EXPECT_EQ(std::string(out, 3), "-0-");
  EXPECT_EQ(std::string(guard, 4), "gggg");
}

}  // namespace
