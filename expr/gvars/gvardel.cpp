// Deleting a variable (later ones move down a number) and compacting the
// value block once more than 100 words have been freed.
#include <cstring>

#include "core/dbstat.h"
#include "core/pool.h"
#include "expr/gvars/gvar.h"

namespace expr {

int gvdel(int number) {
  if (number < 1 || number > GVCTL.count) return 1;
  // Variables 1 and 2 are refreshed by number; they stay where they are.
  if (number <= 2) return 1;
  gvar_detail::unlink(number);
  if (GVHDR.freed > 100) gvpack();
  return 0;
}

void gvpack() {
  using namespace gvar_detail;
  const int base = core::blkloc(GVHDR.value_block);
  int dest = 1, last = 0;
  for (;;) {
    int next = 0;
    for (int k = 1; k <= GVCTL.count; ++k) {
      int off = index_of(k);
      if (off > last && (next == 0 || off < index_of(next))) next = k;
    }
    if (next == 0) break;
    const int off = index_of(next);
    const int length = core::POOL[base + off];
    if (off != dest) {
      std::memmove(gvbytes(base + dest - 1), gvbytes(base + off - 1), static_cast<size_t>(length + 4));
      index_of(next) = static_cast<int16_t>(dest);
    }
    dest += entry_words(length);
    last = off;
  }
  GVHDR.next_free = static_cast<int16_t>(dest);
  core::blkchg(GVHDR.value_block, dest + 100, 1);
  if (core::DBSTAT == 0) GVHDR.value_size = static_cast<int16_t>(dest + 100);
  GVHDR.freed = 0;
}

}  // namespace expr
