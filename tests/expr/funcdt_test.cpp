// The date and time functions 46-55 against day numbers computed
// independently (a proleptic Gregorian ordinal with 1 January 1 as day
// 1,460,971).
#include <gtest/gtest.h>

#include <vector>

#include "expr/functions/functab.h"
#include "values/fixture.h"

namespace {

using namespace expr;
constexpr int I = 1, D = 4, Tm = 5, NUL = 0;

class Funcdt : public qdtest::ValuesTest {};

// Argument type codes: three parts, then a date (funcdt reads only values).
const int kTypes[4] = {I, I, I, D};

struct Case {
  int fn;
  std::vector<double> args;
  double value;
  int type;
};

TEST_F(Funcdt, Table) {
  const Case cases[] = {
      // 46: month, day, year.
      {46, {1, 1, 1900}, 2154566, D},
      {46, {12, 31, 1999}, 2191089, D},
      {46, {1, 1, 2000}, 2191090, D},
      {46, {2, 28, 1900}, 2154624, D},
      {46, {2, 29, 1900}, 0, D},  // 1900 is not a leap year
      {46, {3, 1, 1900}, 2154625, D},
      {46, {2, 29, 2000}, 2191149, D},
      {46, {2, 30, 1999}, 0, D},  // impossible: day number 0, not null
      {46, {1, 1, 1}, 1460971, D},
      {46, {12, 31, 9999}, 5113029, D},
      {46, {1, 1, -3999}, 1, D},
      {46, {1, 1, 10000}, 0, D},  // outside -3999..9999
      {46, {12, 31, -4000}, 0, D},
      {46, {6.9, 15.7, 1987.99}, 2186507, D},  // parts truncated
      {46, {-6.9, 15, 1987}, 0, D},
      {46, {13, 1, 2000}, 0, D},
      {46, {2, 29, 70000}, 0, D},  // a year beyond 16 bits is clamped, not wrapped
      // 47: (year - 1900) * 1000 + day of the year, for 1900..1999 only.
      {47, {2154566}, 1, I},
      {47, {2191089}, 99365, I},
      {47, {2191090}, 0, NUL},
      {47, {2154565}, 0, NUL},
      {47, {2186507}, 87166, I},
      {47, {2186507.9}, 87166, I},  // truncated
      // 48-51.
      {48, {2191149}, 29, I},
      {50, {2191149}, 2, I},
      {51, {2191149}, 2000, I},
      {48, {2154625}, 1, I},
      {50, {2154625}, 3, I},
      {51, {1}, -3999, I},
      {51, {5113029}, 9999, I},
      {49, {2191090}, 6, I},  // Saturday
      {49, {2154566}, 1, I},  // Monday
      {49, {2199915}, 4, I},
      {49, {2191089}, 5, I},
      // Day numbers below 1 have no date.
      {47, {0}, 0, NUL},
      {48, {0}, 0, NUL},
      {49, {-5}, 0, NUL},
      {50, {-1e12}, 0, NUL},
      {51, {0.9}, 0, NUL},
      // 52: parts may lie outside their usual ranges.
      {52, {13, 5, 9}, 47109, Tm},
      {52, {0, 1500, 0}, 90000, Tm},
      {52, {0, 0, 90000}, 32767, Tm},  // each part is 16-bit
      {52, {1, -30, 0}, 1800, Tm},
      {52, {1e9, 0, 0}, 32767.0 * 3600, Tm},  // clamped to 16 bits
      // 53-55.
      {53, {47109}, 13, I},
      {54, {47109}, 5, I},
      {55, {47109}, 9, I},
      {53, {86399}, 23, I},
      {54, {86399}, 59, I},
      {55, {86399}, 59, I},
      {53, {-3661}, -1, I},  // division toward zero
      {54, {-3661}, -1, I},
      {55, {-3661}, -1, I},
      {53, {1e15}, 596523, I},
  };
  for (const Case& c : cases) {
    double v = -1;
    int t = -1;
    funcdt(c.fn, c.args.data(), kTypes, static_cast<int>(c.args.size()), v, t);
    EXPECT_EQ(t, c.type) << "function " << c.fn << "(" << c.args[0] << ")";
    if (c.type != NUL) {
      EXPECT_EQ(v, c.value) << "function " << c.fn << "(" << c.args[0] << ")";
    }
  }
}

TEST_F(Funcdt, DayOfTheYearAndMonthWalkAStretchOfDays) {
  // Every day of 1900 and of 1996 (a leap year), against a running count.
  for (int year : {1900, 1996}) {
    double first[3] = {1, 1, static_cast<double>(year)};
    double v = 0;
    int t = 0;
    funcdt(46, first, kTypes, 3, v, t);
    const int days = year == 1996 ? 366 : 365;
    for (int k = 0; k < days; ++k) {
      double day[1] = {v + k};
      double j = 0;
      funcdt(47, day, kTypes + 3, 1, j, t);
      ASSERT_EQ(j, (year - 1900) * 1000 + k + 1) << year << " day " << k;
    }
  }
}

}  // namespace
