// CURRENCY text in and out, the punctuation conventions, symbol placement
// and the arithmetic.
#include "core/dbstat.h"
#include "fixture.h"
#include "values/convert.h"
#include "values/currency.h"

namespace {

using qdtest::use_currency;
using qdtest::ValuesTest;
using values::Currency;

// The units are returned even when the text is refused; the tables below expect 0 then.
int64_t units_of(const char* text, int* status = nullptr) {
  Currency c;
  int st = values::dolin(text, static_cast<int>(std::strlen(text)), c);
  if (status) *status = st;
  return values::curunits(c);
}

// The width must stay within the 40 characters of the buffer.
std::string out(int64_t units, int width) {
  char buf[40];
  values::dolout(values::curfrom(units), width, buf);
  return std::string(buf, static_cast<size_t>(width));
}

// A value is held as four words of four decimal digits, lowest first, and each nonzero word
// carries the sign. 1234567890123 splits into 1, 2345, 6789 and 0123.
TEST_F(ValuesTest, WordsOfAValue) {
  Currency c = values::curfrom(-1234567890123LL);
  EXPECT_EQ(c.w[0], -123);
  EXPECT_EQ(c.w[1], -6789);
  EXPECT_EQ(c.w[2], -2345);
  EXPECT_EQ(c.w[3], -1);
  // Hand-built little-endian image: 12.34 with two decimals = 1234 units.
  const uint8_t img[8] = {0xD2, 0x04, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(values::curunits(values::curget(img)), 1234);
  uint8_t back[8];
  values::curput(back, values::curfrom(1234));
  EXPECT_EQ(std::memcmp(back, img, 8), 0);
}

TEST_F(ValuesTest, DolinTable) {
  // The limit is sixteen digits counted in smallest units. "1E13" with two places is 10^15 units
  // and fits, while "1E14" is 10^16 and is refused. Leading zeros do not count. Surplus decimals
  // are cut, so "1.239" gives 123 where a conversion from DOUBLE would round.
  struct Case {
    const char* text;
    int status;
    int64_t units;
  } cases[] = {
      {"12.34", 0, 1234},          {"$1,234.56", 0, 123456},     {"  -5", 0, -500},
      {"- 5.5", 0, -550},          {"+7", 0, 700},               {"1.239", 0, 123},  // beyond the places: dropped
      {"1.5E3", 0, 150000},        {"15e3", 0, 1500000},         {"1E-1", 0, 10},
      {"", 0, 0},                  {".05", 0, 5},
      {"99999999999999.99", 0, 9999999999999999LL},
      {"100000000000000", 24, 0},  // a 17th significant digit is refused, not dropped
      {"123456789012345678901", 24, 0},  // 21 digits
      {"12345678901234567890", 24, 0},
      {"00000000000000000001", 0, 100},
      {"1-", 24, 0},               {"--1", 24, 0},              {"1.2.3", 24, 0},
      {"12x", 24, 0},              {"E5", 24, 0},               {"1E-5", 24, 0},
      {"1Ex", 24, 0},              {"1E30", 24, 0},
      {"1E13", 0, 1000000000000000LL},  // sixteen digits, the most a value holds
      {"1E14", 24, 0},
      {"3E333333333", 24, 0},      // a huge exponent is refused at once
      {"0E999999999", 0, 0},       // zero stays zero
  };
  for (const Case& c : cases) {
    int st = -1;
    EXPECT_EQ(units_of(c.text, &st), c.units) << c.text;
    EXPECT_EQ(st, c.status) << c.text;
    // Success must set DBSTAT back to 0, since accepted texts follow refused ones in the table.
    EXPECT_EQ(core::DBSTAT, c.status) << c.text;
  }
}

TEST_F(ValuesTest, DolinOtherConventions) {
  use_currency(1, "DM", 2, 1, 2);
  // Here the point groups thousands and the comma starts the decimals, with the symbol behind the
  // amount.
  EXPECT_EQ(units_of("1.234,56 DM"), 123456);
  use_currency(0, "kr", 2, 1, 0);
  EXPECT_EQ(units_of("1 234 kr"), 1234);
}

TEST_F(ValuesTest, DoloutTable) {
  // Amounts are set to the right. The place after a leading symbol holds a blank or the minus.
  // When room is short the symbol goes first, then the field turns to stars; the thousands marks
  // are not given up. 1,234.56 fits in eight without its symbol, but -1,234.56 needs nine.
  struct Case {
    int convention;
    const char* symbol;
    int symlen, placement, decimals;
    int64_t units;
    int width;
    const char* text;
  } cases[] = {
      {2, "$", 1, 0, 2, 123456, 12, "  $ 1,234.56"},
      {2, "$", 1, 0, 2, -123456, 12, "  $-1,234.56"},
      {2, "$", 1, 0, 2, 5, 8, "  $ 0.05"},
      {2, "$", 1, 0, 2, 0, 6, "$ 0.00"},
      {2, "$", 1, 0, 0, 1234567890123456, 24, " $ 1,234,567,890,123,456"},
      {1, "DM", 2, 1, 2, 123456789, 15, " 1.234.567,89DM"},
      {0, "kr", 2, 1, 0, -1234567, 14, "  -1 234 567kr"},
      {2, "", 0, 0, 0, 999, 4, " 999"},
      {2, "", 0, 0, 0, 1000, 4, "****"},   // "1,000" does not fit
      {2, "$", 1, 0, 2, 123456, 8, "1,234.56"},  // no room for the symbol
      {2, "$", 1, 0, 2, -123456, 8, "********"},
  };
  for (const Case& c : cases) {
    use_currency(c.convention, c.symbol, c.symlen, c.placement, c.decimals);
    EXPECT_EQ(out(c.units, c.width), c.text) << c.units;
  }
  char buf[6];
  // The null text is set to the left, unlike an amount, and carries no symbol.
  values::dolout(values::curnul(), 6, buf);
  EXPECT_EQ(std::string(buf, 6), "-0-   ");
}

// Width 30 leaves room for the symbol, sign and thousands marks of the largest amounts, so dolin
// must read all of them back, under each convention and with the symbol on either side.
TEST_F(ValuesTest, TextRoundTripOfCurrency) {
  const int64_t amounts[] = {0, 1, -1, 99, 12345, -987654321, 9999999999999999LL, -9999999999999999LL};
  for (int conv : {0, 1, 2}) {
    use_currency(conv, "$", 1, conv == 1 ? 1 : 0, 2);
    for (int64_t u : amounts) {
      std::string t = out(u, 30);
      ASSERT_EQ(units_of(t.c_str()), u) << conv << " " << t;
    }
  }
}

// A null operand on either side gives null, and so does a result beyond sixteen digits.
TEST_F(ValuesTest, Arithmetic) {
  Currency a = values::curfrom(9999999999999999LL), one = values::curfrom(1);
  EXPECT_TRUE(values::curnull(values::numadd(a, one)));  // a 17th digit
  EXPECT_EQ(values::curunits(values::numadd(a, values::curfrom(-1))), 9999999999999998LL);
  EXPECT_EQ(values::curunits(values::numsub(one, values::curfrom(250))), -249);
  EXPECT_TRUE(values::curnull(values::numsub(values::curnul(), one)));
  EXPECT_TRUE(values::curnull(values::numsub(one, values::curnul())));
  EXPECT_TRUE(values::curnull(values::numadd(values::curnul(), one)));
  // dubfrn gives the number of units, not the amount, so the two decimal places are not applied.
  EXPECT_EQ(values::dubfrn(values::curfrom(-123456789)), -123456789.0);
}

// Words of mixed sign are brought to one sign by borrowing: the 1 in the top word becomes 10000 in
// the next, and 10000 - 5 leaves 9995. The lowest word already agrees and stays 3.
TEST_F(ValuesTest, NumfixNormalisesSigns) {
  Currency c;
  c.w[3] = 1;
  c.w[2] = -5;  // 1*10^12 - 5*10^8
  c.w[0] = 3;
  values::numfix(c);
  EXPECT_EQ(c.w[3], 0);
  EXPECT_EQ(c.w[2], 9995);
  EXPECT_EQ(c.w[1], 0);
  EXPECT_EQ(c.w[0], 3);
  // A null must pass through unchanged, as treating its marker as digits would turn it into an
  // amount.
  Currency n = values::curnul();
  values::numfix(n);
  EXPECT_TRUE(values::curnull(n));
}

}  // namespace
