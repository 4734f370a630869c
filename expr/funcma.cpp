// funcma: the numeric functions 1..26.
#include <cmath>

#include "expr/functab.h"

namespace expr {

void funcma(int fn, const double* value, const int* type, int count, double& result, int& rtype) {
  if (count < 1) return;
  const double a = value[0];
  switch (fn) {
    case 1:  // absolute value, in the class of the argument
      result = std::fabs(a);
      rtype = type_class(type[0]) == kClsInt ? 1 : 2;
      break;
    case 24:  // truncated toward zero, as INTEGER
      result = std::trunc(a);
      rtype = 1;
      break;
    case 25:  // rounded, halves away from zero, as INTEGER
      result = std::round(a);
      rtype = 1;
      break;
    case 26:  // as a real number
      result = a;
      rtype = 2;
      break;
    default:  // the other numeric functions come with their family
      break;
  }
}

}  // namespace expr
