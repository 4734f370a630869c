// btsert: inserts an entry at the search position of the current node.  A
// full node splits: the new left node (taken at the end of the file) gets
// the 28 lowest of the 43 entries and the old node keeps the other 15; the
// separator goes back to the caller for the parent, or, when the root split,
// a new root is made over the two halves.
#include <cstring>

#include "core/le.h"
#include "core/pool.h"
#include "storage/btree/btree.h"

namespace storage {
namespace {

struct Entry {
  int32_t key = 0, ptr = 0, list = 0;
};

bool entry_free(int i) { return bt_ptr(i) == 0 && bt_list(i) == 0; }

}  // namespace

void btsert(int32_t& key, int32_t& pointer) {
  BtKey& b = BTKEY;
  int lvl = b.level;
  if (lvl < 1 || lvl > kBtLevels) {
    btbad();
    return;
  }
  int32_t node = b.path[lvl];
  int e = b.pos - b.first;  // entry offset within the node
  if (e < 0 || e >= kBtEntries) {
    btbad();
    return;
  }
  int f = 0;
  if (btread(node, f, kBtIndexNode) == 0) return;
  b.first = static_cast<int16_t>(f);
  b.pos = static_cast<int16_t>(f + e);
  int last = f + kBtEntries - 1;

  if (entry_free(last)) {
    btmove(f + e + 1, f + e, -(kBtEntries - 1 - e));
    bt_set(f + e, key, pointer, 0);
    btput(node);
    b.level = 0;
    return;
  }

  // Full: the 43 entries in order, the new one at its place.
  Entry all[kBtEntries + 1];
  for (int k = 0, src = f; k <= kBtEntries; ++k) {
    if (k == e) {
      all[k] = Entry{key, pointer, 0};
    } else {
      all[k] = Entry{bt_key(src), bt_ptr(src), bt_list(src)};
      ++src;
    }
  }
  const Entry saved = all[kBtEntries];

  int32_t n = F3CTL.size / kBtNodeBytes + 1;
  int nf = 0;
  if (btget(n, nf, kBtIndexNode) == 0) return;
  for (int k = 0; k < kBtSplitLeft; ++k) bt_set(nf + k, all[k].key, all[k].ptr, all[k].list);
  btput(n);
  int32_t sep = all[kBtSplitLeft - 1].key;

  if (btread(node, f, kBtIndexNode) == 0) return;
  int keep = kBtEntries + 1 - kBtSplitLeft;  // 15, the saved entry last
  for (int k = 0; k < keep; ++k) {
    const Entry& x = all[kBtSplitLeft + k];
    bt_set(f + k, x.key, x.ptr, x.list);
  }
  for (int k = keep; k < kBtEntries; ++k) bt_set(f + k, 0, 0, 0);
  btput(node);
  b.level = static_cast<int16_t>(lvl - 1);

  if (b.level > 0) {
    key = sep;
    pointer = -n;
    return;
  }

  // The root split: a new root over the new left node and the old root.
  int32_t r = F3CTL.size / kBtNodeBytes + 1;
  int rf = 0;
  if (btget(r, rf, kBtIndexNode) == 0) return;
  bt_set(rf, sep, -n, 0);
  bt_set(rf + 1, saved.key, -node, saved.list);
  for (int s = 1; s <= kNodeSlots; ++s) F3CTL.slot[s].use = 0;
  btput(r);
  b.root = r;
  key = sep;
  pointer = -n;
}

}  // namespace storage
