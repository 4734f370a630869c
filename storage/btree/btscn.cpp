// btscn: walks an index from its root to the leaf entry of a key: the first
// entry whose key is not below it, or the sentinel.  Leaves the path and the
// position in BTKEY and loads the index's list-allocation position from the
// root's sentinel.  A walk deeper than five levels, an entry list without an
// end, or a child outside the file is corruption (2036, DBSTAT 2000).
#include <algorithm>
#include <climits>
#include <cstdint>

#include "storage/btree/btree.h"

#include "core/dbstat.h"
#include "core/le.h"
#include "core/pool.h"
#include "storage/catalog/catalog.h"
#include "values/types.h"

namespace storage {
namespace {

// The first entry of the node whose entries start at `first` that is the
// sentinel or whose key is not below the search key (`below` tells), in
// entry order; 0 when an unused entry comes first or none takes the key.
// The entries are read straight from their bytes in BTWORK; any past its
// end read as unused.
template <class Below>
int first_not_below(int first, Below below) {
  if (first < 1) return 0;
  const int count = std::min(kBtEntries, kBtWorkBytes / kBtEntryBytes - first + 1);
  const uint8_t* p = count > 0 ? bt_entry_bytes(first) : nullptr;
  for (int k = 0; k < count; ++k, p += kBtEntryBytes) {
    const int32_t key = core::get32(p);
    if (key == kBtSentinel) return first + k;
    if (core::get32(p + 4) == 0 && core::get32(p + 8) == 0) return 0;  // unused: past the node's end
    if (!below(key)) return first + k;
  }
  return 0;
}

// A text key as one unsigned number in the order of btcomp: its bytes from
// the first, each taken as a signed byte (each byte's top bit flipped, the
// first byte highest).
inline uint32_t text_order(int32_t key) {
  return __builtin_bswap32(static_cast<uint32_t>(key)) ^ 0x80808080u;
}

// first_not_below with the key order of the column type (btcomp's), the
// comparison chosen once for the whole node.
int scan_node(int first, int32_t key, int type) {
  switch (type < 0 ? -type : type) {
    case values::kInteger:
    case values::kDate:
    case values::kTime:
    case values::kDouble:
      return first_not_below(first, [key](int32_t k) { return k < key; });
    case values::kText:
    case values::kVarText: {
      const uint32_t order = text_order(key);
      return first_not_below(first, [order](int32_t k) { return text_order(k) < order; });
    }
    default:
      return first_not_below(first, [key, type](int32_t k) { return btcomp(k, key, type) < 0; });
  }
}

}  // namespace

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
    const int found = scan_node(first, key, type);
    if (b.level == 1) {
      // The root's sentinel: no entry before the one found is the sentinel
      // (the search stops at it), so the look for it starts there.
      int s = 0;
      for (int i = found != 0 ? found : first; i < first + kBtEntries; ++i) {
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
