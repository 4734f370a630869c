// btscn: walks an index from its root to the leaf entry of a key: the first
// entry whose key is not below it, or the sentinel.  Leaves the path and the
// position in BTKEY and loads the index's list-allocation position from the
// root's sentinel.  A walk deeper than five levels, an entry list without an
// end, or a child outside the file is corruption (2036, DBSTAT 2000).
#include <climits>

#include "storage/btree/btree.h"

#include "core/dbstat.h"
#include "core/pool.h"
#include "storage/catalog/catalog.h"

namespace storage {

int32_t btscnr(int32_t key, int32_t root, int type) {
  core::DBSTAT = 0;
  BtKey& b = BTKEY;
  b.level = 0;
  b.root = root;
  b.node = root;
  b.key = key;
  b.pos = 0;
  if (root <= 0) return 0;  // no index, or one not built yet
  for (;;) {
    if (b.level >= kBtLevels) {
      btbad();  // a sixth level, or a child cycle
      return 0;
    }
    ++b.level;
    b.pos = 0;
    b.path[b.level] = b.node;
    int first = 0;
    if (btread(b.node, first, kBtIndexNode) == 0) return 0;
    b.first = static_cast<int16_t>(first);
    if (b.level == 1) {
      int s = 0;
      for (int i = first; i < first + kBtEntries; ++i) {
        if (bt_key(i) == kBtSentinel) {
          s = i;
          break;
        }
      }
      if (s == 0) {
        btbad();  // a root always ends with the sentinel
        return 0;
      }
      int32_t ln = 0;
      int li = 0;
      btunpk(bt_list(s), ln, li);
      F3CTL.list_node = ln;
      F3CTL.list_item = static_cast<int16_t>(li);
    }
    int found = 0;
    for (int i = first; i < first + kBtEntries; ++i) {
      int32_t k = bt_key(i);
      if (k == kBtSentinel) {
        found = i;
        break;
      }
      if (bt_ptr(i) == 0 && bt_list(i) == 0) break;  // unused: past the node's end
      if (btcomp(k, key, type) >= 0) {
        found = i;
        break;
      }
    }
    if (found == 0) {
      btbad();  // no entry takes the key: the node has no proper end
      return 0;
    }
    b.pos = static_cast<int16_t>(found);
    int32_t p = bt_ptr(found);
    if (p >= 0) return p;
    if (p == INT32_MIN) {
      btbad();
      return 0;
    }
    b.node = -p;
  }
}

int32_t btscn(int32_t key, int column) {
  if (column < 1 || column > kMaxColumns) return btscnr(key, 0, 0);
  return btscnr(key, ATTTAB.root[column], ATTTAB.type[column]);
}

}  // namespace storage
