// funcfi: the financial functions 56..67.
#include <cmath>

#include "expr/functab.h"

namespace expr {

void funcfi(int fn, const double* value, const int* /*type*/, int count, double& result, int& rtype) {
  if (count != 3) return;
  switch (fn) {
    case 57: {  // future value of an amount: a * (1 + b)^n, n rounded
      const double n = std::round(value[2]);
      result = value[0] * std::pow(1.0 + value[1], n);
      rtype = 6;
      break;
    }
    default:  // the other financial functions come with their family
      break;
  }
}

}  // namespace expr
