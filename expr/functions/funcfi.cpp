// funcfi: the financial functions 56-67.  Periods are rounded to a whole
// number (32-bit) and powers taken with that whole exponent.  A rate or
// amount that leaves a formula undefined (a division by zero, a logarithm
// of a number that is not positive) gives null, as does any result that is
// not finite.  The rates of 62-64 are found by a bounded search.
#include <cmath>

#include "expr/functions/fnargs.h"
#include "expr/functions/functab.h"

namespace expr {

namespace {

// The single-precision value of 0.000001, the factor of the tolerance.
const double kTolFactor = static_cast<double>(0.000001f);
inline constexpr int kSearchSteps = 2000;

double pw(double x, int32_t n) { return std::pow(x, static_cast<double>(n)); }

// The value of 62, 63 or 64 at rate i.
double rate_value(int fn, double b, int32_t n, double i) {
  const double p = pw(1.0 + i, n);
  if (fn == 62) return b * p;
  if (fn == 63) return b * (p - 1.0) / i;
  return b * (p - 1.0) / (p * i);
}

// The rate at which the value function of 62-64 reaches a: widen the
// interval by doubling, then halve it.  Null when the target cannot be
// reached or the search leaves finite numbers or takes too many steps.
bool rate_search(int fn, double a, double b, double c, double& rate) {
  const int32_t n = rnd32(c);
  double tol = kTolFactor * a;
  if (tol < 0.01) tol = 0.01;
  if (n < 1 || !(b > 0.0) || a < 0.0) return false;
  bool feasible = fn == 62 ? a - tol > b : (fn == 63 ? a - tol > b * c : b * c > a + tol);
  if (!feasible) return false;
  double lo = 0.0, hi = 0.01, i = 0.01;
  for (int step = 0; step < kSearchSteps; ++step) {
    const double v = rate_value(fn, b, n, i);
    if (!std::isfinite(v) || !std::isfinite(i)) return false;
    if (std::fabs(v - a) <= tol) {
      rate = i;
      return true;
    }
    const bool too_low = fn == 64 ? v > a : v < a;
    if (i == hi) {
      if (too_low) {
        lo = hi;
        hi = 2.0 * hi;
        i = hi;
      } else {
        i = (lo + hi) / 2.0;
      }
    } else {
      if (too_low)
        lo = i;
      else
        hi = i;
      i = (lo + hi) / 2.0;
    }
  }
  return false;
}

// ln(x) / ln(1 + rate) rounded to whole periods; false when undefined.
bool periods(double x, double rate, double& out) {
  const double base = 1.0 + rate;
  if (!(x > 0.0) || !(base > 0.0) || base == 1.0) return false;
  out = std::log(x) / std::log(base);
  return true;
}

}  // namespace

void funcfi(int fn, const double* arg, const int* type, int count, double& result, int& rtype) {
  rtype = 0;
  if (fn < 56 || fn > 67 || count != 3) return;
  const double a = arg[0], b = arg[1], c = arg[2];
  double r = 0.0;
  switch (fn) {
    case 56: {
      if (b == 0.0) return;
      r = a * (pw(1.0 + b, rnd32(c)) - 1.0) / b;
      break;
    }
    case 57: r = a * pw(1.0 + b, rnd32(c)); break;
    case 58: {
      const double p = pw(1.0 + b, rnd32(c));
      if (p * b == 0.0) return;
      r = a * (p - 1.0) / (p * b);
      break;
    }
    case 59: {
      const double p = pw(1.0 + b, rnd32(c));
      if (p == 0.0) return;
      r = a / p;
      break;
    }
    case 60:
    case 61: {
      const double p = pw(1.0 + a, rnd32(b));
      if (p - 1.0 == 0.0) return;
      r = fn == 60 ? c * a * p / (p - 1.0) : c * a / (p - 1.0);
      break;
    }
    case 62:
    case 63:
    case 64:
      if (!rate_search(fn, a, b, c, r)) return;
      break;
    case 65:
    case 66:
    case 67: {
      if (a == 0.0) return;
      const double x = fn == 65 ? c / a : (fn == 66 ? 1.0 + c * b / a : 1.0 - c * b / a);
      if (!periods(x, b, r)) return;
      if (fn == 67) r = -r;
      if (!std::isfinite(r)) return;
      r = std::round(r);
      break;
    }
    default: return;
  }
  if (!std::isfinite(r)) return;
  result = r;
  rtype = funres(fn, type, count);
}

}  // namespace expr
