// btinit: a new, empty index: one root node at the end of the index file
// holding only the sentinel, whose list field names item 1 of the list node
// created right after it.
#include "storage/btree/btree.h"

#include "core/dbstat.h"
#include "core/pool.h"

namespace storage {

void btinit(int32_t& root) {
  core::DBSTAT = 0;
  int32_t n = F3CTL.size / kBtNodeBytes + 1;
  int first = 0;
  if (btget(n, first, kBtIndexNode) == 0) return;
  bt_set(first, kBtSentinel, 1, btpack(n + 1, 1));
  btput(n);
  int lfirst = 0;
  if (btget(n + 1, lfirst, kBtListNode) == 0) return;
  root = n;
}

}  // namespace storage
