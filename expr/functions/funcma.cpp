// funcma: the numeric functions 1-26 and 7-9 (average, largest, smallest).
// Domain problems (a logarithm of a number that is not positive, an arc sine
// outside -1..1, a remainder by zero, a result that is not finite) give a
// null result without a message.  The result type follows the function
// table (funres), applied to the actual argument types.
#include <cmath>

#include "expr/functions/functab.h"

namespace expr {

void funcma(int fn, const double* value, const int* type, int count, double& result, int& rtype) {
  rtype = 0;
  if (fn < 1 || fn > 26 || count < 1 || (FUNCTAB[fn].args != 0 && count != FUNCTAB[fn].args)) return;
  const double x = value[0];
  double r = 0.0;
  switch (fn) {
    case 1: r = std::fabs(x); break;
    case 2: r = x > value[1] ? x - value[1] : 0.0; break;
    case 3: r = std::exp(x); break;
    case 4:
      if (!(x > 0.0)) return;
      r = std::log(x);
      break;
    case 5:
      if (!(x > 0.0)) return;
      r = std::log10(x);
      break;
    case 6:
      if (x < 0.0) return;
      r = std::sqrt(x);
      break;
    case 7:
      for (int k = 0; k < count; ++k) r += value[k];
      r /= count;
      break;
    case 8:
    case 9:
      // Ties keep the earlier argument.
      r = x;
      for (int k = 1; k < count; ++k)
        if (fn == 8 ? value[k] > r : value[k] < r) r = value[k];
      break;
    case 10:
      if (value[1] == 0.0) return;
      r = std::fmod(x, value[1]);
      break;
    case 11: r = value[1] >= 0.0 ? std::fabs(x) : -std::fabs(x); break;  // -0.0 counts as >= 0
    case 12: r = std::sin(x); break;
    case 13: r = std::cos(x); break;
    case 14: r = std::tan(x); break;
    case 15:
      if (x < -1.0 || x > 1.0) return;
      r = std::asin(x);
      break;
    case 16:
      if (x < -1.0 || x > 1.0) return;
      r = std::acos(x);
      break;
    case 17: r = std::atan(x); break;
    case 18: r = std::sinh(x); break;
    case 19: r = std::cosh(x); break;
    case 20: r = std::tanh(x); break;
    case 21: r = std::atan2(x, value[1]); break;
    case 22:
    case 24: r = std::trunc(x); break;
    case 23:
    case 25: r = std::round(x); break;  // halves away from zero
    case 26: r = x; break;
  }
  if (!std::isfinite(r)) return;
  const int t = funres(fn, type, count);
  if (t == 0) return;
  result = r;
  rtype = t;
}

}  // namespace expr
