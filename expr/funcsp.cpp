// funcsp: the text measures 28, 31 and 32 (INTEGER results).
#include "core/text.h"
#include "expr/functab.h"

namespace expr {

int funcsp(int fn, const TextArg* arg, int count, double& result, int& rtype) {
  if (count < 1) return 0;
  switch (fn) {
    case 31:  // length without trailing blanks
      result = values::lenb(arg[0].text, arg[0].len);
      rtype = 1;
      break;
    default:  // the other measures come with their family
      break;
  }
  return 0;
}

}  // namespace expr
