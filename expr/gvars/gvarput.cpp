// Writing a variable's value.  A text longer than the room the variable has
// re-creates it as the last variable; everything that could refuse the
// write is checked before the old variable is taken away.
#include <cstring>

#include "core/pool.h"
#include "expr/gvars/gvar.h"
#include "values/types.h"

namespace expr {

int gvput(int& number, const void* value, int length) {
  using namespace gvar_detail;
  int type, recorded, position;
  if (gvinfo(number, type, recorded, position) != 0) return -1;
  int n, need;
  if (values::is_text_type(type)) {
    if (length < 0) return -1;
    n = length;
    need = n;
    if (n < 4) {
      gvers(number);
      need = 4;
    }
  } else {
    n = values::typbyt(type);
    need = n;
  }
  if (recorded < need) {
    const int size = value_bytes(type, n);
    if (size < 0) return -1;
    if (!value_room(entry_words(size))) return -1;
    char name[8];
    std::memset(name, ' ', 8);
    int k = number;
    (void)gvname(name, k);
    unlink(number);
    int p = 0;
    if (append(name, type, size, number, p) != 0) return -1;  // cannot happen: room was made
    position = p;
  } else if (recorded > need) {
    gvers(number);
  }
  if (n > 0) std::memcpy(gvbytes(position), value, static_cast<size_t>(n));
  if (GVHDR.freed > 100) gvpack();
  return 0;
}

}  // namespace expr
