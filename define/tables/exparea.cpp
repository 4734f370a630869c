// The expression work area of the tables menu: the store block of the
// expression engine, taken with the size the menu asks for.
#include "define/session/definition.h"
#include "expr/store/expwrk.h"

namespace define {

int expopen(int words) {
  int status = 0;
  expr::expopn(words, status);
  return status == 0 ? 0 : -1;
}

void expclose() { expr::expclo(); }

}  // namespace define
