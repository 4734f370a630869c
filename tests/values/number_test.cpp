// INTEGER, REAL and DOUBLE text in and out, and small integers in fields.
#include <cmath>
#include <limits>
#include <random>

#include "fixture.h"
#include "values/convert.h"

namespace {

using qdtest::use_currency;
using qdtest::ValuesTest;

// Numbers are turned into text and back, with the exact characters, status and stored value
// checked. Most tests walk a table of cases; the bulk tests work out the expected result in
// integers, so that the reference has no binary rounding of its own. The helpers return exactly
// width characters, which makes padding part of each comparison. The decimal and thousands
// characters are shared settings that use_currency changes for the calls after it.
std::string dub(double v, int dec, int width) {
  char buf[64];
  values::dubtot(v, dec, width, buf);
  return std::string(buf, static_cast<size_t>(width));
}
// The width must not exceed the 64 bytes of buf, since that many characters are read back from it.
std::string real(float v, int dec, int width) {
  char buf[64];
  values::rtot(v, dec, width, buf);
  return std::string(buf, static_cast<size_t>(width));
}

// Blanks are skipped anywhere, but a sign may stand only once and before the digits. The limit is
// nine digits, not a value: "000000001" is read as 1, while "0000000001" is refused although it
// means the same. Empty or blank text is a valid 0.
TEST_F(ValuesTest, IntmovTable) {
  struct Case {
    const char* text;
    int status;
    int32_t value;
  } cases[] = {
      {"123", 0, 123},          {"   -42", 0, -42},        {"+ 7", 0, 7},          {"1 2 3", 0, 123},
      {"999999999", 0, 999999999}, {"-999999999", 0, -999999999}, {"000000001", 0, 1}, {"0000000001", -1, 0},
      {"", 0, 0},               {"   ", 0, 0},             {"1-2", -1, 0},         {"--1", -1, 0},
      {"+-1", -1, 0},           {"12a", -1, 0},           {"1000000000", -1, 0},  {"9 999999999", -1, 0},
      {"-1000000000", -1, 0},   {"99999999999999999999", -1, 0}, {"1.5", -1, 0},
  };
  for (const Case& c : cases) {
    // Refused text must store 0; the 77 shows up if the output is left untouched.
    int32_t v = 77;
    EXPECT_EQ(values::intmov(c.text, 1, static_cast<int>(std::strlen(c.text)), v), c.status) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
  int32_t v = 0;
  // The start position counts from 1: position 3 and length 2 select "12".
  EXPECT_EQ(values::intmov("xx12yy", 3, 2, v), 0);  // only the range given is read
  EXPECT_EQ(v, 12);
}

// Thousands separators are accepted and empty text is a valid 0. An exponent needs digits on both
// sides of the E, and a number too large for a double is refused, not stored as infinity.
TEST_F(ValuesTest, DubfrtTable) {
  struct Case {
    const char* text;
    int status;
    double value;
  } cases[] = {
      {"1.5", 0, 1.5},       {" -2.25 ", 0, -2.25}, {"1,234.5", 0, 1234.5}, {"1e3", 0, 1000.0},
      {"2.5E-2", 0, 0.025},  {".5", 0, 0.5},        {"", 0, 0.0},           {"1e", -1, 0.0},
      {"1.2.3", -1, 0.0},    {"abc", -1, 0.0},      {"1e999", -1, 0.0},     {"E5", -1, 0.0},
      {"1-", -1, 0.0},
  };
  for (const Case& c : cases) {
    double v = 9;
    EXPECT_EQ(values::dubfrt(c.text, static_cast<int>(std::strlen(c.text)), v), c.status) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
  use_currency(1, "", 0, 0, 2);  // thousands ".", decimal ","
  double v = 0;
  EXPECT_EQ(values::dubfrt("1.234,5", 7, v), 0);
  EXPECT_EQ(v, 1234.5);
}

// The upper limit lies between 1e38 and 2e38, below the 3.4e38 a float can hold. A nonzero number
// that is too small is refused, not turned into 0, while a written 0 is accepted.
TEST_F(ValuesTest, RfrtRange) {
  float f = 1;
  EXPECT_EQ(values::rfrt("1e38", 4, f), 0);
  EXPECT_EQ(values::rfrt("2e38", 4, f), -1);
  EXPECT_EQ(values::rfrt("1e-39", 5, f), -1);
  EXPECT_EQ(values::rfrt("0", 1, f), 0);
  EXPECT_EQ(f, 0.0f);
  EXPECT_EQ(values::rfrt("0.1", 3, f), 0);
  EXPECT_EQ(f, 0.1f);
}

TEST_F(ValuesTest, DubtotTable) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double v;
    int dec, width;
    const char* text;
  } cases[] = {
      {2.5, -1, 8, "     2.5"},
      {0.0, -1, 5, "    0"},
      {-3.0, -1, 5, "   -3"},
      {1.0 / 3.0, -1, 15, "0.3333333333333"},
      {1.0 / 3.0, -1, 20, "   0.333333333333333"},
      {2.0 / 3.0, 2, 8, "    0.67"},
      {1234.5678, 2, 8, " 1234.57"},
      {-0.005, 2, 6, " -0.01"},
      {123456789.0, -1, 5, "1.2E8"},
      {1e20, -1, 10, "      1E20"},
      {1.5e-20, -1, 10, "   1.5E-20"},
      {-1.5e20, 2, 10, "  -1.50E20"},
      {1e-10, -1, 8, "   1E-10"},
      {999999999999999.0, -1, 15, "999999999999999"},
      {1e15, -1, 15, "           1E15"},
      {inf, -1, 4, "****"},
      {std::nan(""), -1, 4, "****"},
      {123456.0, -1, 3, "1E5"},
      {1.5e-20, -1, 3, "***"},
      {2.675, 2, 6, "  2.68"},
      {-2.5, 0, 3, " -3"},
      {0.49999999999999994, 0, 3, "  0"},
      {-0.001, 2, 6, "  0.00"},
      {9.995, 2, 6, " 10.00"},
      {9.9999999999999999e14, -1, 15, "           1E15"},
      {5.0, -1, 1, " "},
  };
  for (const Case& c : cases) EXPECT_EQ(dub(c.v, c.dec, c.width), c.text) << c.v << " " << c.width;
}

TEST_F(ValuesTest, DubtotDecimalCharacterOfTheConvention) {
  use_currency(1, "", 0, 0, 2);
  EXPECT_EQ(dub(2.5, -1, 6), "   2,5");
  EXPECT_EQ(dub(1.5e20, -1, 8), "  1,5E20");
}

// A float widened to double carries extra digits: 0.1f becomes about 0.10000000149. The expected
// texts hold only if the digits are chosen at single precision.
TEST_F(ValuesTest, RtotShowsTheDigitsOfTheSingleValue) {
  EXPECT_EQ(real(0.1f, -1, 8), "     0.1");
  EXPECT_EQ(real(1.0f / 3.0f, -1, 12), "  0.33333334");
  EXPECT_EQ(real(2.675f, 2, 8), "    2.68");
  EXPECT_EQ(real(1e10f, -1, 12), " 10000000000");
  EXPECT_EQ(real(3.4e38f, -1, 8), "  3.4E38");
}

// A number that does not fit shows one star followed by the fill character, so -999 in three
// places with zero fill is "*00". With zero fill the sign comes before the zeros: "-0042".
TEST_F(ValuesTest, SmallIntegersInFields) {
  struct Case {
    int32_t v;
    int width;
    char fill;
    const char* text;
  } cases[] = {{42, 5, ' ', "   42"}, {42, 5, '0', "00042"}, {-42, 5, ' ', "  -42"}, {-42, 5, '0', "-0042"},
               {12345, 4, ' ', "*   "}, {-999, 3, '0', "*00"}, {0, 2, '0', "00"}, {2000000000, 10, ' ', "2000000000"}};
  for (const Case& c : cases) {
    char buf[12];
    values::lngcod(c.v, buf, c.width, c.fill);
    EXPECT_EQ(std::string(buf, static_cast<size_t>(c.width)), c.text) << c.v;
  }
  char buf[6];
  values::intcod(static_cast<int16_t>(-7), buf, 3, ' ');
  EXPECT_EQ(std::string(buf, 3), " -7");
}

TEST_F(ValuesTest, DubtotMatchesADecimalReference) {
  // Numbers of up to fifteen significant digits, with three decimals, shown
  // with two: rounded once, halves away from zero, as whole decimals would be.
  std::mt19937_64 gen(1987);
  std::uniform_int_distribution<int64_t> any(-999999999999999LL, 999999999999999LL);
  std::uniform_int_distribution<int> digits(1, 15);
  for (int i = 0; i < 100000; ++i) {
    int64_t k = any(gen);
    // Uniform values of this range nearly all have 14 or 15 digits. Dividing by ten a random
    // number of times brings in the short ones as well.
    for (int cut = 15 - digits(gen); cut > 0; --cut) k /= 10;  // every magnitude
    const int64_t a = k < 0 ? -k : k;
    // k counts thousandths and q hundredths. For k = 12345 the last digit is 5, so q is 1235 and
    // the text is "12.35". Working on the magnitude keeps both signs symmetrical.
    int64_t q = a / 10 + (a % 10 >= 5 ? 1 : 0);
    std::string frac = std::to_string(q % 100);
    std::string want = std::to_string(q / 100) + "." + (frac.size() < 2 ? "0" : "") + frac;
    // An amount that rounds to nothing has no minus sign: k = -4 gives "0.00".
    if (k < 0 && q != 0) want = "-" + want;
    // The longest text has 17 characters, "-1000000000000.00", so the padding count cannot go
    // below zero.
    want = std::string(20 - want.size(), ' ') + want;
    ASSERT_EQ(dub(static_cast<double>(k) / 1000.0, 2, 20), want) << k;
  }
}

TEST_F(ValuesTest, DubtotReadsOnlyItsOwnDigits) {
  // A long conversion followed by a short one: the exponent of the second
  // is read from its own text only.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(dub(-1.2345678901234567e-300, -1, 22), "-1.23456789012346E-300");
    EXPECT_EQ(dub(1e11, -1, 14), "  100000000000");
    EXPECT_EQ(dub(-2.2250738585072014e-308, 3, 22), "           -2.225E-308");
    EXPECT_EQ(dub(5e10, 1, 14), " 50000000000.0");
  }
  int64_t units = 0;
  // This result is not compared; the call only puts a long conversion in front of the short one
  // below.
  ASSERT_TRUE(values::rndunits(-1.2345678901234567e-300, 2, units));
  ASSERT_TRUE(values::rndunits(1e11, 2, units));
  EXPECT_EQ(units, 10000000000000LL);
}

TEST_F(ValuesTest, RndunitsRoundsTheDecimalFormHalfAwayFromZero) {
  // Amounts of three and four decimals into two: the result is the decimal
  // rounding of the written number, worked out in integers - also for the
  // halves, which binary arithmetic alone would often round down.
  for (int64_t n = -300000; n <= 300000; n += 7) {
    // Integer division cuts toward zero, so negatives are rounded as magnitudes and negated
    // afterwards: -25 gives -((25 + 5) / 10) = -3.
    const int64_t want3 = n < 0 ? -((-n + 5) / 10) : (n + 5) / 10;
    const int64_t want4 = n < 0 ? -((-n + 50) / 100) : (n + 50) / 100;
    int64_t units = 0;
    ASSERT_TRUE(values::rndunits(static_cast<double>(n) / 1000.0, 2, units));
    ASSERT_EQ(units, want3) << n << "/1000";
    ASSERT_TRUE(values::rndunits(static_cast<double>(n) / 10000.0, 2, units));
    ASSERT_EQ(units, want4) << n << "/10000";
  }
  // The later cases lie on both sides of 2^32, where a 32-bit intermediate would lose the amount,
  // and at 1e15 + 0.5, which has more than fifteen digits and must still round up.
  struct Case {
    double amount;
    int decimals;
    int64_t units;
  } cases[] = {
      {99.995, 2, 10000}, {1.005, 2, 101},  {2.675, 2, 268},   {-2.675, 2, -268},   {0.0049, 2, 0},
      {0.5, 0, 1},        {-0.5, 0, -1},    {0.49999, 0, 0},   {4294967295.4, 0, 4294967295LL},
      {4294967296.5, 0, 4294967297LL},      {1e15 + 0.5, 0, 1000000000000001LL},
  };
  for (const Case& c : cases) {
    int64_t units = 0;
    ASSERT_TRUE(values::rndunits(c.amount, c.decimals, units)) << c.amount;
    EXPECT_EQ(units, c.units) << c.amount;
  }
}

}  // namespace
