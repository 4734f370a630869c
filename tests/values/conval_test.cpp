// Conversions between the types: tables of cases, null handling, range
// limits and rounding against a decimal reference.
#include <cmath>
#include <cstdio>
#include <random>

#include "core/le.h"
#include "fixture.h"
#include "values/convert.h"
#include "values/currency.h"
#include "values/types.h"

namespace {

using qdtest::use_currency;
using qdtest::ValuesTest;
using namespace values;

// The buffer holds a value as stored, or plain text with no end mark; len is the number of bytes
// in use.
struct Val {
  uint8_t b[64] = {};
  int len = 0;
};

Val integer(int32_t v) { Val x; core::put32(x.b, v); x.len = 4; return x; }
Val dbl(double v) { Val x; core::putf64(x.b, v); x.len = 8; return x; }
Val real(float v) { Val x; core::putf32(x.b, v); x.len = 4; return x; }
// The argument counts smallest units, so with two decimal places 12345 stands for 123.45.
Val cur(int64_t units) { Val x; curput(x.b, curfrom(units)); x.len = 8; return x; }
Val text(const char* s) { Val x; x.len = static_cast<int>(std::strlen(s)); std::memcpy(x.b, s, static_cast<size_t>(x.len)); return x; }
Val null4() { Val x; setnul(x.b); x.len = 4; return x; }
// The marker is the same as for a four-byte null; only the length differs.
Val null8() { Val x; setnul(x.b); x.len = 8; return x; }

// The length goes in as the capacity and comes back as the size of the result. The 0xAB fill keeps
// bytes that conval did not write from passing as zeros or as a null.
Val conv(const Val& v, int from, int to, int cap = 30) {
  Val r;
  std::memset(r.b, 0xAB, sizeof r.b);
  r.len = cap;
  conval(v.b, v.len, from, to, r.b, r.len);
  return r;
}
// The text is taken by the length conval reported, so a wrong length fails the comparison as well
// as wrong characters.
std::string str(const Val& v) { return std::string(reinterpret_cast<const char*>(v.b), static_cast<size_t>(v.len)); }

TEST_F(ValuesTest, NumericToInteger) {
  // Halves go away from zero. Adding 0.5 and truncating would fail on 0.49999999999999994, because
  // that sum rounds up to 1.0 in double arithmetic. The limit applies before rounding:
  // -999999999.4 is null although it would round to a value in range.
  struct Case {
    double x;
    bool null;
    int32_t v;
  } cases[] = {{2.5, false, 3},      {-2.5, false, -3},   {2.4999999999999996, false, 2},
               {0.49999999999999994, false, 0}, {-0.5, false, -1}, {999999999.0, false, 999999999},
               {-999999999.0, false, -999999999}, {-999999999.4, true, 0}, {999999999.5, true, 0}, {1e10, true, 0},
               {NAN, true, 0},     {INFINITY, true, 0}};
  for (const Case& c : cases) {
    Val r = conv(dbl(c.x), kDouble, kInteger);
    EXPECT_EQ(r.len, 4) << c.x;
    if (c.null) EXPECT_TRUE(isnull(r.b)) << c.x;
    else EXPECT_EQ(core::get32(r.b), c.v) << c.x;
  }
}

TEST_F(ValuesTest, DoubleToCurrencyRoundsOnceOnTheDecimalForm) {
  // 1.005 and 2.675 are stored slightly below the written amounts, so rounding the binary value
  // would give 100 and 267. Rounding the decimal digits gives 101 and 268. The nearest double to
  // 99999999999999.995 is 1e14, which needs 17 digits in units and so becomes null.
  struct Case {
    double x;
    bool null;
    int64_t units;
  } cases[] = {{0.005, false, 1},        {0.0049, false, 0},      {99.995, false, 10000},
               {-99.995, false, -10000}, {1.005, false, 101},     {2.675, false, 268},
               {-0.005, false, -1},      {0.0, false, 0},         {12345678901234.56, false, 1234567890123456LL},
               {99999999999999.995, true, 0}, {1e14, true, 0}, {1e300, true, 0}, {NAN, true, 0}};
  for (const Case& c : cases) {
    Val r = conv(dbl(c.x), kDouble, kCurrency);
    EXPECT_EQ(r.len, 8);
    if (c.null) EXPECT_TRUE(isnull(r.b)) << c.x;
    else EXPECT_EQ(curunits(curget(r.b)), c.units) << c.x;
  }
  // The bound is on the smallest units, so it follows the decimal places.
  use_currency(2, "$", 1, 0, 0);
  // With no decimal places 1e15 is 1e15 units, sixteen digits, and fits. With four places even
  // 1e12 becomes 1e16 units, one digit too many.
  EXPECT_EQ(curunits(curget(conv(dbl(1e15), kDouble, kCurrency).b)), 1000000000000000LL);
  use_currency(2, "$", 1, 0, 4);
  EXPECT_TRUE(isnull(conv(dbl(1e12), kDouble, kCurrency).b));
  EXPECT_EQ(curunits(curget(conv(dbl(0.00005), kDouble, kCurrency).b)), 1);
}

TEST_F(ValuesTest, RealToCurrencyUsesTheDigitsOfTheSingleValue) {
  // Widened to double this value is about 2.67499995, which would give 267 units. The digits have
  // to be chosen at single precision to get 2.675 and so 268.
  EXPECT_EQ(curunits(curget(conv(real(2.675f), kReal, kCurrency).b)), 268);
  EXPECT_EQ(curunits(curget(conv(real(0.1f), kReal, kCurrency).b)), 10);
}

TEST_F(ValuesTest, BetweenNumericTypes) {
  EXPECT_EQ(core::getf64(conv(integer(-42), kInteger, kDouble).b), -42.0);
  EXPECT_EQ(core::getf32(conv(integer(7), kInteger, kReal).b), 7.0f);
  EXPECT_EQ(core::getf64(conv(cur(12345), kCurrency, kDouble).b), 123.45);
  // 250 units are 2.50, and the half rounds away from zero on both sides.
  EXPECT_EQ(core::get32(conv(cur(250), kCurrency, kInteger).b), 3);
  EXPECT_EQ(core::get32(conv(cur(-250), kCurrency, kInteger).b), -3);
  // Between the binary types the value is widened exactly, so the result is the double nearest to
  // nothing shorter than 0.1f itself, not 0.1.
  EXPECT_EQ(core::getf64(conv(real(0.1f), kReal, kDouble).b), static_cast<double>(0.1f));
  EXPECT_TRUE(isnull(conv(dbl(1e39), kDouble, kReal).b));
  EXPECT_EQ(core::getf32(conv(dbl(1e38), kDouble, kReal).b), 1e38f);
  // DATE: 1..5,113,029, rounded.
  EXPECT_EQ(core::get32(conv(dbl(2191089.5), kDouble, kDate).b), 2191090);
  EXPECT_TRUE(isnull(conv(integer(0), kInteger, kDate).b));
  EXPECT_TRUE(isnull(conv(integer(5113030), kInteger, kDate).b));
  EXPECT_EQ(core::get32(conv(integer(5113029), kInteger, kDate).b), 5113029);
  // TIME: 0..999,999,999, rounded, then within the day.
  EXPECT_EQ(core::get32(conv(integer(86400 + 5), kInteger, kTime).b), 5);
  EXPECT_EQ(core::get32(conv(dbl(59.5), kDouble, kTime).b), 60);
  EXPECT_TRUE(isnull(conv(integer(-1), kInteger, kTime).b));
  EXPECT_EQ(core::get32(conv(integer(3600), kTime, kInteger).b), 3600);
  EXPECT_EQ(core::get32(conv(integer(2191090), kDate, kDouble).b), core::get32(dbl(2191090.0).b));
}

// Each pair of the six numeric types is tried, the same type included, and the result must still
// have the full size of its target type.
TEST_F(ValuesTest, NullStaysNull) {
  const int numeric[] = {kInteger, kReal, kDate, kTime, kCurrency, kDouble};
  for (int from : numeric) {
    Val src = typbyt(from) == 8 ? null8() : null4();
    for (int to : numeric) {
      Val r = conv(src, from, to);
      EXPECT_TRUE(isnull(r.b)) << from << "->" << to;
      EXPECT_EQ(r.len, typbyt(to));
    }
    Val t = conv(src, from, kText);
    // Only four characters come back although the capacity is 30, so the null text is not filled
    // out with blanks.
    EXPECT_EQ(str(t), "-0- ") << from;
    Val vt = conv(src, from, kVarText, 2);
    EXPECT_EQ(str(vt), "-0") << from;  // clipped to the capacity
  }
  for (int to : numeric) EXPECT_TRUE(isnull(conv(text("-0- "), kText, to).b)) << to;
}

// A double that is too long is formatted again with fewer digits, whereas an integer or date that
// does not fit turns to stars. The results carry no trailing blanks, so the reported length is
// that of the text. The time 45296 is 12 * 3600 + 34 * 60 + 56.
TEST_F(ValuesTest, ToText) {
  qdtest::use_date_picture("DD/MM/YYYY");
  struct Case {
    Val v;
    int type;
    int cap;
    const char* text;
  } cases[] = {
      {integer(-42), kInteger, 30, "-42"},
      {dbl(2.5), kDouble, 30, "2.5"},
      {dbl(1.0 / 3.0), kDouble, 30, "0.333333333333333"},
      {dbl(1.0 / 3.0), kDouble, 6, "0.3333"},  // formatted again into the capacity
      {real(0.1f), kReal, 30, "0.1"},
      {cur(123456), kCurrency, 30, "$ 1,234.56"},
      {integer(2191090), kDate, 30, "01/01/2000"},
      {integer(2191090), kDate, 8, "********"},
      {integer(45296), kTime, 30, "12:34:56"},
      {integer(123456), kInteger, 3, "***"},
  };
  for (const Case& c : cases) EXPECT_EQ(str(conv(c.v, c.type, kText, c.cap)), c.text) << c.text;
}

// Blanks around a number are ignored, but one bad character makes the whole value null; "12x" does
// not become 12.
TEST_F(ValuesTest, FromText) {
  EXPECT_EQ(core::get32(conv(text(" 123 "), kText, kInteger).b), 123);
  EXPECT_TRUE(isnull(conv(text("12x"), kText, kInteger).b));
  EXPECT_TRUE(isnull(conv(text("x"), kVarText, kDouble).b));
  EXPECT_EQ(core::getf64(conv(text("2.5"), kText, kDouble).b), 2.5);
  EXPECT_EQ(core::get32(conv(text("01/01/2000"), kText, kDate).b), 2191090);
  EXPECT_TRUE(isnull(conv(text("31/02/2000"), kText, kDate).b));
  EXPECT_EQ(core::get32(conv(text("1:00 PM"), kText, kTime).b), 13 * 3600);
  EXPECT_EQ(curunits(curget(conv(text("$1,234.56"), kText, kCurrency).b)), 123456);
  Val r = conv(text("7"), kText, kInteger);
  EXPECT_EQ(r.len, 4);
  EXPECT_EQ(core::get32(r.b), 7);
}

// Text is cut to the capacity but never filled up to it, for either text type.
TEST_F(ValuesTest, TextToTextCopiesTheText) {
  EXPECT_EQ(str(conv(text("HELLO"), kText, kText, 3)), "HEL");
  EXPECT_EQ(str(conv(text("HELLO"), kText, kVarText, 30)), "HELLO");
  EXPECT_EQ(str(conv(text("HI"), kVarText, kText, 30)), "HI");
}

TEST_F(ValuesTest, SameTypeCopies) {
  // A NaN becomes null when converted to INTEGER or CURRENCY, but a copy to the same type keeps
  // it. The bytes are compared because a NaN is not equal to itself.
  Val d = dbl(NAN);
  Val r = conv(d, kDouble, kDouble);
  EXPECT_EQ(std::memcmp(r.b, d.b, 8), 0);
  EXPECT_EQ(r.len, 8);
  EXPECT_EQ(curunits(curget(conv(cur(-77), kCurrency, kCurrency).b)), -77);
}

TEST_F(ValuesTest, BadTypeCodes) {
  // A bad target type gives length 0, as there is no size to write; a bad source type gives a null
  // of the target type.
  Val r = conv(integer(1), kInteger, 9);
  EXPECT_EQ(r.len, 0);
  r = conv(integer(1), 0, kInteger);
  EXPECT_TRUE(isnull(r.b));
}

// The decimal reference: k / divisor rounded to a whole number, halves away
// from zero, in integers only.
int64_t round_half_away(int64_t k, int64_t divisor) {
  int64_t q = k / divisor, r = k % divisor;
  // The direction comes from k, not from q, because q loses its sign at zero: -5 / 10 has q = 0
  // and r = -5, and must give -1.
  if (2 * (r < 0 ? -r : r) >= divisor) q += k < 0 ? -1 : 1;
  return q;
}

TEST_F(ValuesTest, RoundingMatchesADecimalReference) {
  // Every amount of three decimals from -200 to 200 to CURRENCY with two
  // places, to INTEGER from one decimal, and to text with two decimals.
  for (int64_t k = -200000; k <= 200000; ++k) {
    const double x = static_cast<double>(k) / 1000.0;
    // k thousandths are k / 10 hundredths, so this expected value needs no floating point. For k =
    // 1005 it is 101.
    const int64_t want = round_half_away(k, 10);
    ASSERT_EQ(curunits(curget(conv(dbl(x), kDouble, kCurrency).b)), want) << x;
    const double y = static_cast<double>(k) / 10.0;
    // The same k now counts tenths, so the same division gives the expected whole number.
    ASSERT_EQ(core::get32(conv(dbl(y), kDouble, kInteger).b), round_half_away(k, 10)) << y;
    char buf[16], ref[24];
    dubtot(x, 2, 12, buf);
    const int64_t a = want < 0 ? -want : want;
    // The sign comes from the rounded amount, so k = -4 gives "0.00" without a minus. The extra
    // "0" keeps two decimals, as in "1.05".
    std::snprintf(ref, sizeof ref, "%12s",
                  ((want < 0 ? "-" : "") + std::to_string(a / 100) + "." + (a % 100 < 10 ? "0" : "") +
                   std::to_string(a % 100))
                      .c_str());
    ASSERT_EQ(std::string(buf, 12), std::string(ref)) << x;
  }
  // Large amounts up to fifteen significant digits, drawn with a fixed seed.
  std::mt19937_64 gen(20260314);
  // A double keeps any fifteen significant digits, so k / 1000 still identifies k. More digits
  // could make a correct conversion fail here.
  std::uniform_int_distribution<int64_t> big(-999999999999999LL, 999999999999999LL);
  for (int i = 0; i < 200000; ++i) {
    const int64_t k = big(gen);
    const double x = static_cast<double>(k) / 1000.0;
    ASSERT_EQ(curunits(curget(conv(dbl(x), kDouble, kCurrency).b)), round_half_away(k, 10)) << k;
  }
  // Other decimal places: four (one digit more than given) and none.
  use_currency(2, "$", 1, 0, 4);
  // The step of 7 shares no factor with 10, so each final digit comes up, the halves among them.
  for (int64_t k = -30000; k <= 30000; k += 7) {
    const double x = static_cast<double>(k) / 100000.0;
    ASSERT_EQ(curunits(curget(conv(dbl(x), kDouble, kCurrency).b)), round_half_away(k, 10)) << x;
  }
  use_currency(2, "$", 1, 0, 0);
  for (int64_t k = -30000; k <= 30000; ++k) {
    const double x = static_cast<double>(k) / 10.0;
    ASSERT_EQ(curunits(curget(conv(dbl(x), kDouble, kCurrency).b)), round_half_away(k, 10)) << x;
  }
}

}  // namespace
