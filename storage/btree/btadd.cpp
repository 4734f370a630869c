// btadd: files a row address under a key.  A key already in the index takes
// the row into its entry: a vacant entry is reused, a single row becomes a
// list of two items, a list gets one item more (oldest first).  A new key
// is inserted at its leaf position, splits running up the path as needed.
// List items are handed out from the index's allocation position, kept in
// the root's sentinel.
#include "storage/btree/btree.h"

#include "storage/catalog/catalog.h"

#include "core/dbstat.h"
#include "core/pool.h"

namespace storage {
namespace {

// The leaf entry at offset e of node `leaf`, fetched again (it may have left
// the cache since it was last used); 0 on failure.
int leaf_entry(int32_t leaf, int e) {
  int f = 0;
  if (btread(leaf, f, kBtIndexNode) == 0) return 0;
  return f + e;
}

// Takes the next list item of the index; 0 on failure.
int32_t take_item() {
  F3Ctl& c = F3CTL;
  if (c.list_item == kBtItems + 1) {
    int32_t n = c.size / kBtNodeBytes + 1;
    int f = 0;
    if (btget(n, f, kBtListNode) == 0) return 0;
    c.list_node = n;
    c.list_item = 1;
  }
  if (c.list_item < 1 || c.list_item > kBtItems || c.list_node < 1 ||
      c.list_node > c.size / kBtNodeBytes) {
    btbad();  // the root's allocation position is damaged
    return 0;
  }
  int32_t pos = btpack(c.list_node, c.list_item);
  ++c.list_item;
  return pos;
}

// Running index of the list item at a packed position; 0 on failure.
int item_at(int32_t pos, int32_t& node) {
  int item = 0;
  btunpk(pos, node, item);
  if (item < 1 || item > kBtItems) {
    btbad();
    return 0;
  }
  int f = 0;
  if (btread(node, f, kBtListNode) == 0) return 0;
  return f + item - 1;
}

// Stores the allocation position back into the root's sentinel.
void save_allocation(int32_t root) {
  int f = 0;
  if (btread(root, f, kBtIndexNode) == 0) return;
  for (int i = f; i < f + kBtEntries; ++i) {
    if (bt_key(i) == kBtSentinel) {
      bt_set(i, kBtSentinel, bt_ptr(i), btpack(F3CTL.list_node, F3CTL.list_item));
      btput(root);
      return;
    }
  }
  btbad();
}

// Adds a row to the entry of its key at offset e of the leaf.
void add_to_entry(int32_t leaf, int e, int32_t address) {
  int i = leaf_entry(leaf, e);
  if (i == 0) return;
  int32_t key = bt_key(i);
  int32_t list = bt_list(i);
  if (list < 0) {  // vacant: its only row was removed
    bt_set(i, key, address, 0);
    btput(leaf);
    return;
  }
  if (list == 0) {  // a single row becomes a list of one item
    int32_t old = bt_ptr(i);
    int32_t a = take_item();
    if (a == 0) return;
    int32_t an = 0;
    int j = item_at(a, an);
    if (j == 0) return;
    bt_item_set(j, 0, old);
    btput(an);
    if ((i = leaf_entry(leaf, e)) == 0) return;
    bt_set(i, key, a, a);
    btput(leaf);
  }
  // Append a new item after the entry's last one.
  int32_t lastpos = bt_ptr(i);
  int32_t b = take_item();
  if (b == 0) return;
  int32_t ln = 0;
  int j = item_at(lastpos, ln);
  if (j == 0) return;
  bt_item_set(j, b, bt_item_addr(j));
  btput(ln);
  int32_t bn = 0;
  if ((j = item_at(b, bn)) == 0) return;
  bt_item_set(j, 0, address);
  btput(bn);
  if ((i = leaf_entry(leaf, e)) == 0) return;
  bt_set(i, key, b, bt_list(i));
  btput(leaf);
  save_allocation(BTKEY.root);
}

// True when inserting a new key could need more than the file can hold: a
// sixth level, or nodes past the 16-bit node numbers.  Checked only near
// those limits, so ordinary inserts cost nothing extra.
bool split_would_overflow(int depth) {
  int32_t nodes = F3CTL.size / kBtNodeBytes;
  if (depth < kBtLevels && nodes + depth + 2 <= kBtMaxNode) return false;
  int full = 0;
  for (int l = depth; l >= 1; --l) {
    int f = 0;
    if (btread(BTKEY.path[l], f, kBtIndexNode) == 0) return true;
    if (bt_ptr(f + kBtEntries - 1) == 0 && bt_list(f + kBtEntries - 1) == 0) break;
    ++full;
  }
  int needed = full + (full == depth ? 1 : 0);
  if (full == depth && depth >= kBtLevels) return true;
  return nodes + needed > kBtMaxNode;
}

}  // namespace

void btaddr(int32_t key, int32_t address, int32_t& root, int type) {
  core::DBSTAT = 0;
  if (root <= 0) return;
  if (address < 1) {
    btbad();  // not a row: 0 would read as an unused entry, below 0 as a child
    return;
  }
  (void)btscnr(key, root, type);
  if (core::DBSTAT != 0) return;
  BtKey& b = BTKEY;
  if (b.pos == 0) {
    btbad();
    return;
  }
  int i = b.pos;
  int32_t leaf = b.path[b.level];
  int e = b.pos - b.first;
  if (bt_key(i) != kBtSentinel && btcomp(bt_key(i), key, type) == 0) {
    add_to_entry(leaf, e, address);
    return;
  }
  if (split_would_overflow(b.level)) {
    if (core::DBSTAT == 0) btbad();
    return;
  }
  // A new key: insert it, and the separators of any splits above it.
  int32_t k = key, p = address;
  btsert(k, p);
  while (core::DBSTAT == 0 && b.level > 0) {
    int f = 0;
    int32_t node = b.path[b.level];
    if (btread(node, f, kBtIndexNode) == 0) break;
    int at = 0;
    for (int x = f; x < f + kBtEntries; ++x) {
      if (bt_key(x) == kBtSentinel || btcomp(bt_key(x), k, type) >= 0) {
        at = x;
        break;
      }
      if (bt_ptr(x) == 0 && bt_list(x) == 0) break;
    }
    if (at == 0) {
      btbad();
      break;
    }
    b.first = static_cast<int16_t>(f);
    b.pos = static_cast<int16_t>(at);
    btsert(k, p);
  }
  if (b.root != root && b.root > 0) root = b.root;
}

void btadd(int32_t key, int32_t address, int column) {
  core::DBSTAT = 0;
  if (column < 1 || column > kMaxColumns) return;
  btaddr(key, address, ATTTAB.root[column], ATTTAB.type[column]);
}

}  // namespace storage
