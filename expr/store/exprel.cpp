// exprel: removes one expression from the in-memory store; the ones after
// it move down over it and their handles drop by one.
#include <cstring>

#include "core/pool.h"
#include "expr/store/expwrk.h"

namespace expr {

void exprel(int handle) {
  ExpCtl& c = EXPCTL;
  if (handle < 1 || handle > c.count || c.block == 0 || core::blkbytes(c.block) == 0) return;
  const int from = c.off[handle - 1], to = c.off[handle];
  const int size = to - from;
  const int end = c.off[c.count];
  uint8_t* base = core::blkptr(c.block);
  if (end > to) std::memmove(base + 2 * from, base + 2 * to, static_cast<size_t>(2 * (end - to)));
  for (int k = handle; k < c.count; ++k) c.off[k] = static_cast<int16_t>(c.off[k + 1] - size);
  c.off[c.count] = 0;
  --c.count;
  // What EXPWRK holds is no longer a stored entry of that number.
  EXPWRK.handle = 0;
}

}  // namespace expr
