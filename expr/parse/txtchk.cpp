// txtchk: the extra rules of a TEXT expression.
#include <algorithm>

#include "expr/parse/exppar.h"
#include "expr/parse/exprmsg.h"
#include "expr/store/expwrk.h"

namespace expr {

void txtchk(int& status) {
  status = 0;
  ExpWrk& w = EXPWRK;
  // The arguments of a function are plain operands.
  for (int i = 0; i < w.ntok; ++i) {
    if (w.tok[i].code != kTokFunction) continue;
    const int args = w.tok[i].aux;
    for (int k = i - args; k < i; ++k) {
      if (k < 0 || w.tok[k].code == kTokOperator || w.tok[k].code == kTokFunction) {
        experr(2157);
        status = -1;
        return;
      }
    }
  }
  // Each run of operators is put into source order.
  for (int i = 0; i < w.ntok;) {
    if (w.tok[i].code != kTokOperator) {
      ++i;
      continue;
    }
    int j = i;
    while (j < w.ntok && w.tok[j].code == kTokOperator) ++j;
    std::reverse(w.tok + i, w.tok + j);
    i = j;
  }
}

}  // namespace expr
