// blkloc and nxtblk: where a block is now, and the next free work block.
#include <cassert>

#include "core/dbstat.h"
#include "core/pool.h"

namespace core {

int blkloc(int block) {
  DBSTAT = 0;
  if (block < 1 || block > kPoolBlocks || BUFTAB.entry[block].first == 0) {
    DBSTAT = kDbNoBlock;
    return 0;
  }
  // A defined block always lies wholly inside the pool.
  const BufEntry& e = BUFTAB.entry[block];
  assert(e.first >= 1 && e.first + e.items * e.size - 1 <= BUFTAB.capacity);
  return e.first;
}

// Work blocks are 7 to 40; 1 to 6 are the row-file windows.
void nxtblk(int& block, int items, int size) {
  block = 0;
  DBSTAT = 0;
  for (int k = 7; k <= kPoolBlocks; ++k) {
    if (BUFTAB.entry[k].first != 0) continue;
    blkdef(k, items, size);
    if (DBSTAT == 0) block = k;
    return;
  }
  DBSTAT = 1;
}

}  // namespace core
