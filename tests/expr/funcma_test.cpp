// The numeric functions 1-26, each case a row: arguments with their types, the expected value and result type
// (type 0 = null).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "expr/functions/functab.h"

namespace {

using namespace expr;
constexpr int I = 1, R = 2, D = 4, Tm = 5, C = 6, DBL = 7, NUL = 0;
const double kPi = std::acos(-1.0);

struct Case {
  int fn;
  std::vector<double> args;
  std::vector<int> types;
  double value;
  int type;
};

void check(const Case& c) {
  double v = 12345.0;
  int t = -1;
  funcma(c.fn, c.args.data(), c.types.data(), static_cast<int>(c.args.size()), v, t);
  EXPECT_EQ(t, c.type) << "function " << c.fn << "(" << c.args[0] << ")";
  if (c.type == NUL) return;
  if (c.value == 0.0) {
    EXPECT_EQ(std::signbit(v), std::signbit(c.value)) << "function " << c.fn << " sign of zero";
  }
  EXPECT_NEAR(v, c.value, 1e-12 * std::max(1.0, std::fabs(c.value))) << "function " << c.fn << "(" << c.args[0] << ")";
}

TEST(Funcma, ValuesAndResultTypes) {
  const Case cases[] = {
      {1, {-3}, {I}, 3, I},
      {1, {-2.5}, {R}, 2.5, R},
      {1, {-0.0}, {R}, 0.0, R},
      {1, {-4}, {DBL}, 4, DBL},  // the type of the argument itself
      {2, {5, 3}, {I, I}, 2, I},
      {2, {3, 5}, {I, I}, 0, I},
      {2, {3, 3}, {I, I}, 0, I},
      {2, {5, 1.5}, {I, R}, 3.5, R},
      {3, {0}, {I}, 1, R},
      {3, {1}, {I}, std::exp(1.0), R},
      {3, {709}, {I}, std::exp(709.0), R},
      {3, {710}, {I}, 0, NUL},  // overflows
      {3, {-1000}, {I}, 0.0, R},
      {4, {1}, {I}, 0.0, R},
      {4, {std::exp(2.0)}, {R}, 2, R},
      {4, {0}, {I}, 0, NUL},
      {4, {-0.0}, {R}, 0, NUL},
      {4, {-1}, {I}, 0, NUL},
      {5, {1000}, {I}, 3, R},
      {5, {0.001}, {R}, -3, R},
      {5, {0}, {I}, 0, NUL},
      {6, {16}, {I}, 4, R},
      {6, {0}, {I}, 0, R},
      {6, {-0.0}, {R}, -0.0, R},  // -0.0 is not below 0
      {6, {-1e-300}, {R}, 0, NUL},
      {7, {1, 2, 4}, {I, I, I}, 7.0 / 3, I},
      {7, {1, 2.5}, {I, R}, 1.75, R},
      {7, {1, 2.5}, {I, DBL}, 1.75, R},  // DOUBLE is of the REAL class
      {7, {1, 3}, {I, C}, 2, C},
      {7, {2191090, 2191092}, {D, D}, 2191091, D},
      {7, {3600, 7200}, {Tm, Tm}, 5400, Tm},
      {7, {5}, {I}, 5, I},
      {7, {1, 2}, {D, I}, 0, NUL},  // rule V fails at evaluation too
      {8, {3, 9, 9, 1}, {I, I, R, I}, 9, R},
      {8, {-1, -7}, {R, R}, -1, R},
      {9, {3, 9, -2, 1}, {I, I, I, I}, -2, I},
      {9, {2.5, 1}, {R, C}, 1, C},
      {10, {-7, 3}, {I, I}, -1, I},
      {10, {7, -3}, {I, I}, 1, I},
      {10, {7.5, 2}, {R, I}, 1.5, R},
      {10, {-0.0, 3}, {R, I}, -0.0, R},
      {10, {7, 0}, {I, I}, 0, NUL},
      {10, {7, -0.0}, {I, R}, 0, NUL},
      {11, {5, -2}, {I, R}, -5, I},
      {11, {-5, 2}, {R, I}, 5, R},
      {11, {-5, 0}, {I, I}, 5, I},
      {11, {5, -0.0}, {I, R}, 5, I},  // -0.0 is not below 0
      {12, {kPi / 2}, {R}, 1, R},
      {13, {0}, {I}, 1, R},
      {14, {kPi / 4}, {R}, 1, R},
      {15, {1}, {I}, kPi / 2, R},
      {15, {-1}, {I}, -kPi / 2, R},
      {15, {-0.0}, {R}, -0.0, R},
      {15, {1.0000001}, {R}, 0, NUL},
      {15, {-1.0000001}, {R}, 0, NUL},
      {16, {-1}, {I}, kPi, R},
      {16, {1}, {I}, 0.0, R},
      {16, {1.0000001}, {R}, 0, NUL},
      {16, {-1.0000001}, {R}, 0, NUL},
      {17, {1}, {I}, kPi / 4, R},
      {18, {1}, {I}, std::sinh(1.0), R},
      {19, {0}, {I}, 1, R},
      {19, {1000}, {I}, 0, NUL},
      {20, {1000}, {I}, 1, R},
      {21, {1, 1}, {I, I}, kPi / 4, R},
      {21, {1, -1}, {I, I}, 3 * kPi / 4, R},
      {21, {-1, -1}, {I, I}, -3 * kPi / 4, R},
      {21, {-1, 1}, {I, I}, -kPi / 4, R},
      {21, {0, -1}, {I, I}, kPi, R},
      {21, {1, 0}, {I, I}, kPi / 2, R},
      {22, {-2.7}, {R}, -2, R},
      {22, {2.7}, {R}, 2, R},
      {22, {7}, {I}, 7, R},
      {23, {0.5}, {R}, 1, R},
      {23, {-0.5}, {R}, -1, R},
      {23, {2.5}, {R}, 3, R},
      {23, {-2.5}, {R}, -3, R},
      {23, {0.49999999999999994}, {R}, 0, R},
      {23, {-0.49999999999999994}, {R}, -0.0, R},
      {24, {-2.7}, {R}, -2, I},
      {24, {1e300}, {R}, 1e300, I},  // the range is the target's business
      {25, {0.5}, {R}, 1, I},
      {25, {-0.5}, {R}, -1, I},
      {25, {2.5}, {R}, 3, I},
      {25, {-2.5}, {R}, -3, I},
      {25, {0.49999999999999994}, {R}, 0, I},
      {26, {7}, {I}, 7, R},
  };
  for (const Case& c : cases) check(c);
}

TEST(Funcma, NonFiniteArgumentsGiveNull) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {1, {-inf}, {R}, 0, NUL},   {6, {nan}, {R}, 0, NUL},     {3, {inf}, {R}, 0, NUL},
      {8, {1, nan}, {R, R}, 1, R}, {12, {inf}, {R}, 0, NUL},    {10, {inf, 2}, {R, I}, 0, NUL},
  };
  for (const Case& c : cases) check(c);
}

TEST(Funcma, AFunctionNumberOutsideTheFamilyGivesNull) {
  double a[1] = {1}, v = 9;
  int t[1] = {I}, type = 9;
  for (int fn : {0, 27, 46, 71, -3}) {
    funcma(fn, a, t, 1, v, type);
    EXPECT_EQ(type, NUL) << fn;
  }
  funcma(1, a, t, 0, v, type);  // no argument at all
  EXPECT_EQ(type, NUL);
}

}  // namespace
