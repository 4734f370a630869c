// btrep: replaces a row address in the entry or list of a key (a new
// address of 0 removes the row: a single-row entry becomes vacant, a list
// item keeps address 0).  Keys are matched with the index's own order, so a
// key filed under another form of the same value (REAL -0.0 and +0.0) is
// found.  List walks are bounded by the items the file can hold.
#include "storage/btree/btree.h"

#include "storage/catalog/catalog.h"

#include "core/dbstat.h"
#include "core/pool.h"

namespace storage {

void btrepr(int32_t key, int32_t newaddr, int32_t oldaddr, int32_t root, int type) {
  core::DBSTAT = 0;
  if (root <= 0) return;
  (void)btscnr(key, root, type);
  BtKey& b = BTKEY;
  if (core::DBSTAT != 0 || b.pos == 0) return;
  int i = b.pos;
  if (bt_key(i) == kBtSentinel || btcomp(bt_key(i), key, type) != 0) return;
  int32_t leaf = b.path[b.level];
  int e = b.pos - b.first;
  int32_t list = bt_list(i);
  if (list > 0) {
    int64_t limit = static_cast<int64_t>(F3CTL.size / kBtNodeBytes) * kBtItems;
    int64_t steps = 0;
    for (int32_t pos = list; pos != 0;) {
      if (++steps > limit) {
        btbad();  // the list runs in a circle
        return;
      }
      int32_t node = 0;
      int item = 0;
      btunpk(pos, node, item);
      if (item < 1 || item > kBtItems) {
        btbad();
        return;
      }
      int f = 0;
      if (btread(node, f, kBtListNode) == 0) return;
      int j = f + item - 1;
      if (bt_item_addr(j) == oldaddr) {
        bt_item_set(j, bt_item_next(j), newaddr);
        btput(node);
        return;
      }
      pos = bt_item_next(j);
    }
    return;
  }
  int f = 0;
  if (btread(leaf, f, kBtIndexNode) == 0) return;
  i = f + e;
  if (bt_ptr(i) == oldaddr) {
    bt_set(i, bt_key(i), newaddr, newaddr != 0 ? 0 : -1);
    btput(leaf);
  }
}

void btrep(int32_t key, int32_t newaddr, int32_t oldaddr, int column) {
  core::DBSTAT = 0;
  if (column < 1 || column > kMaxColumns) return;
  btrepr(key, newaddr, oldaddr, ATTTAB.root[column], ATTTAB.type[column]);
}

}  // namespace storage
