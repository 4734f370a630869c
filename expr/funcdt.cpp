// funcdt: the date and time functions 46..55.
#include <cmath>

#include "expr/functab.h"

namespace expr {

void funcdt(int fn, const double* value, const int* /*type*/, int count, double& result, int& rtype) {
  switch (fn) {
    case 52:  // the time of hour, minute and second (parts may overflow)
      if (count != 3) return;
      result = std::trunc(value[0]) * 3600 + std::trunc(value[1]) * 60 + std::trunc(value[2]);
      rtype = 5;
      break;
    default:  // the other date functions come with their family
      break;
  }
}

}  // namespace expr
