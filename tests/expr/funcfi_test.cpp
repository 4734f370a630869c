// The financial functions 56-67: closed forms checked against values worked
// out by hand, round trips between them, and the rate search of 62-64.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "expr/functions/functab.h"

namespace {

using namespace expr;
constexpr int I = 1, R = 2, C = 6, NUL = 0;

double fi(int fn, double a, double b, double c, int* type = nullptr) {
  double args[3] = {a, b, c}, v = 0;
  const int types[3] = {R, R, R};
  int t = 0;
  funcfi(fn, args, types, 3, v, t);
  if (type) *type = t;
  return t == NUL ? std::nan("") : v;
}

TEST(Funcfi, ClosedForms) {
  struct Row {
    int fn;
    double a, b, c;
    double value;
    int type;
  } rows[] = {
      {56, 100, .05, 10, 1257.7893, C},
      {57, 1000, .05, 10, 1628.8946, C},
      {58, 100, .05, 10, 772.1735, C},
      {59, 1000, .05, 10, 613.9133, C},
      {60, .01, 12, 1000, 88.8488, C},
      {61, .05, 10, 1000, 79.5046, C},
      {65, 100, .05, 200, 14, I},
      {66, 100, .05, 1257.79, 10, I},
      {67, 88.85, .01, 1000, 12, I},
      {57, 1000, .05, 9.5, 1628.8946, C},   // periods rounded, halves away from zero
      {57, 1000, .05, -10, 613.9133, C},    // a negative power is the reciprocal
      {57, 1000, .05, 0, 1000, C},
      {57, -8, -3, 3, 64, C},               // a whole power of a negative base
      {59, 1000, .05, 10.4999, 613.9133, C},
      {65, 100, .05, 100, 0, I},
      {65, 100, -.05, 50, 14, I},
  };
  for (const auto& r : rows) {
    int t = -1;
    double v = fi(r.fn, r.a, r.b, r.c, &t);
    EXPECT_EQ(t, r.type) << r.fn;
    EXPECT_NEAR(v, r.value, 5e-5) << r.fn << "(" << r.a << ", " << r.b << ", " << r.c << ")";
  }
}

TEST(Funcfi, UndefinedCasesGiveNull) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Row {
    int fn;
    double a, b, c;
  } rows[] = {
      {56, 100, 0, 10},   // rate 0
      {58, 100, 0, 10},
      {58, 100, -1, 10},  // (1 + b)^n = 0
      {59, 100, -1, 10},
      {60, 0, 12, 1000},
      {60, .01, 0, 1000},  // no periods
      {61, 0, 10, 1000},
      {61, .05, 0.4, 1000},
      {65, 100, 0, 200},
      {65, 0, .05, 200},
      {65, 100, .05, -200},
      {65, 100, -1, 200},
      {66, 0, .05, 100},
      {66, 100, 0, 100},
      {66, 100, .05, -2000},  // 1 + c*b/a <= 0
      {67, 0, .01, 1000},
      {67, 100, 0, 1000},
      {67, 88.85, .01, 8885},  // 1 - c*b/a = 0
      {67, 5, .01, 1000},      // the payment never repays the loan
      {57, 1e300, 1, 1e6},     // overflows
      {57, 100, 1, 2147483648.0 * 4},
      {56, inf, .05, 10},
  };
  for (const auto& r : rows) {
    int t = -1;
    fi(r.fn, r.a, r.b, r.c, &t);
    EXPECT_EQ(t, NUL) << r.fn << "(" << r.a << ", " << r.b << ", " << r.c << ")";
  }
}

TEST(Funcfi, RoundTrips) {
  for (double rate : {0.001, 0.01, 0.05, 0.25}) {
    for (double n : {1.0, 12.0, 60.0, 360.0}) {
      if (std::pow(1 + rate, n) > 1e9) continue;  // 67 cannot tell the periods apart there
      // 60 repays the present value 58 gives; 61 saves up to what 56 gives.
      double pv = fi(58, 250, rate, n);
      EXPECT_NEAR(fi(60, rate, n, pv), 250, 1e-7) << rate << " " << n;
      double fv = fi(56, 250, rate, n);
      EXPECT_NEAR(fi(61, rate, n, fv), 250, 1e-7) << rate << " " << n;
      // 65-67 give back the periods of 57, 56 and 58.
      EXPECT_EQ(fi(65, 1000, rate, fi(57, 1000, rate, n)), n) << rate << " " << n;
      EXPECT_EQ(fi(66, 250, rate, fv), n) << rate << " " << n;
      EXPECT_EQ(fi(67, 250, rate, pv), n) << rate << " " << n;
    }
  }
}

// The value the rate search must hit, for rate i.
double value_at(int fn, double b, double n, double i) {
  double p = std::pow(1 + i, n);
  if (fn == 62) return b * p;
  if (fn == 63) return b * (p - 1) / i;
  return b * (p - 1) / (p * i);
}

TEST(Funcfi, RateSearchMeetsTheTolerance) {
  struct Row {
    int fn;
    double a, b, c;
  } rows[] = {
      {62, 200, 100, 10},     {62, 100.02, 100, 1},  {62, 1e7, 1, 12},  {62, 1e12, 1e6, 360},
      {63, 1257.79, 100, 10}, {63, 5000, 100, 12},   {63, 1e9, 1, 5},
      {64, 772.17, 100, 10},  {64, 10, 100, 12},     {64, 1199, 10, 120},
  };
  for (const auto& r : rows) {
    int t = -1;
    double i = fi(r.fn, r.a, r.b, r.c, &t);
    ASSERT_EQ(t, R) << r.fn << "(" << r.a << ", " << r.b << ", " << r.c << ")";
    double tol = std::max(0.01, static_cast<double>(0.000001f) * r.a);
    EXPECT_LE(std::fabs(value_at(r.fn, r.b, std::round(r.c), i) - r.a), tol) << r.fn << " rate " << i;
  }
  EXPECT_NEAR(fi(62, 200, 100, 10), 0.0718, 5e-5);
  EXPECT_NEAR(fi(63, 1257.79, 100, 10), 0.05, 1e-5);
  EXPECT_NEAR(fi(64, 772.17, 100, 10), 0.05, 1e-5);
  // The search's own steps: widening 0.01 .. 0.08, then halving, stops at
  // the first rate within the tolerance.
  EXPECT_EQ(fi(62, 200, 100, 10), 0.07177734375);
  EXPECT_EQ(fi(63, 1257.79, 100, 10), 0.05);
}

TEST(Funcfi, RateSearchEndsWithNullWhenNoRateFits) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Row {
    int fn;
    double a, b, c;
  } rows[] = {
      {62, 100.005, 100, 10},  // within the tolerance of the start: not feasible
      {62, 100.01, 100, 10},   // a - T = b exactly
      {62, 200, 100, 0.4},     // fewer than one period
      {62, 200, 100, -10},
      {62, 200, 0, 10},        // base 0
      {62, 200, -100, 10},
      {62, -200, -300, 10},    // negative target
      {63, 200, 100, 1.4},     // one period: the value never moves from 100
      {63, 100, 100, 1},
      {64, 100, 100, 1},       // b * c = a
      {64, -5, 1, 10},
      {62, 1e308, 1e-300, 1},  // the search leaves finite numbers
      {62, inf, 100, 10},
      {62, 200, 100, std::nan("")},
  };
  for (const auto& r : rows) {
    int t = -1;
    fi(r.fn, r.a, r.b, r.c, &t);
    EXPECT_EQ(t, NUL) << r.fn << "(" << r.a << ", " << r.b << ", " << r.c << ")";
  }
}

}  // namespace
