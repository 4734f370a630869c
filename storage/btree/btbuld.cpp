// btbuld: builds a new index over rows given with their keys, in one pass:
// the keys are sorted in the index's key order, each distinct key becomes
// one leaf entry (several rows of a key become a list, oldest first, as
// btadd files them), and the nodes are laid out bottom-up, full, and
// written once each past the end of the index file in a few large writes.
// The tree is the one a reader or a later btadd expects: leaves all at one
// depth, every level ending with the sentinel in its rightmost node, inner
// entries naming the largest key of their child, the root's sentinel
// holding the list-allocation position.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/dbstat.h"
#include "core/doslayer.h"
#include "core/le.h"
#include "core/pool.h"
#include "storage/btree/btree.h"
#include "storage/files/dbstate.h"
#include "values/types.h"

namespace storage {
namespace {

// Bytes handed to one write: whole nodes within a DOS transfer.
constexpr int kWriteNodes = 65535 / kBtNodeBytes;

// A 32-bit value whose unsigned order is the key order of `type`, keys
// that compare equal giving the same value; false for a key with no place
// in that order (a REAL or CURRENCY key that is not a number).
bool order_value(int32_t key, int type, uint32_t& out) {
  uint32_t u = static_cast<uint32_t>(key);
  switch (type) {
    case values::kReal:
    case values::kCurrency: {
      uint8_t b[4];
      core::put32(b, key);
      float f = core::getf32(b);
      if (std::isnan(f)) return false;
      if (f == 0.0f) u = 0;  // -0.0 and +0.0 are one key
      out = (u & 0x80000000u) ? ~u : (u | 0x80000000u);
      return true;
    }
    case values::kText:
    case values::kVarText:
      // Byte 1 first, each byte signed.
      out = ((u & 0xFFu) ^ 0x80u) << 24 | (((u >> 8) & 0xFFu) ^ 0x80u) << 16 |
            (((u >> 16) & 0xFFu) ^ 0x80u) << 8 | (((u >> 24) & 0xFFu) ^ 0x80u);
      return true;
    case values::kInteger:
    case values::kDate:
    case values::kTime:
    case values::kDouble:
      out = u ^ 0x80000000u;
      return true;
    default:
      return false;
  }
}

// Positions 0..n-1 in ascending order of their values, equal values in
// position order: a stable radix sort, 11 bits a pass.
std::vector<int32_t> sorted(const std::vector<uint32_t>& value) {
  const size_t n = value.size();
  std::vector<int32_t> order(n), spare(n);
  for (size_t i = 0; i < n; ++i) order[i] = static_cast<int32_t>(i);
  constexpr int kBits = 11;
  constexpr size_t kBuckets = size_t{1} << kBits;
  for (int shift = 0; shift < 32; shift += kBits) {
    std::vector<size_t> start(kBuckets + 1, 0);
    for (size_t i = 0; i < n; ++i) ++start[((value[i] >> shift) & (kBuckets - 1)) + 1];
    if (start[((value[0] >> shift) & (kBuckets - 1)) + 1] == n) continue;  // one bucket: no change
    for (size_t b = 1; b <= kBuckets; ++b) start[b] += start[b - 1];
    for (size_t i = 0; i < n; ++i) {
      int32_t p = order[i];
      spare[start[(value[static_cast<size_t>(p)] >> shift) & (kBuckets - 1)]++] = p;
    }
    order.swap(spare);
  }
  return order;
}

// The same index built row by row: for keys the sort cannot place.
void build_by_rows(const BtRow* rows, int32_t count, int type, int32_t& root) {
  int32_t r = 0;
  btinit(r);
  if (core::DBSTAT != 0) return;
  for (int32_t i = 0; i < count; ++i) {
    btaddr(rows[i].key, rows[i].address, r, type);
    if (core::DBSTAT != 0) return;
  }
  root = r;
}

struct Image {
  std::vector<uint8_t> bytes;
  int32_t base = 0;  // node number of the first image
  uint8_t* node(int32_t n) { return bytes.data() + static_cast<size_t>(n - base) * kBtNodeBytes; }
  void entry(int32_t n, int i, int32_t key, int32_t ptr, int32_t list) {
    encode_bt_entry(BtEntry{key, ptr, list}, BtEntryImage(node(n) + bt_entry_offset(i), kBtEntryBytes));
  }
  void item(int32_t pos, int32_t next, int32_t addr) {
    encode_bt_item(BtItem{next, addr}, BtItemImage(node(pos >> 8) + bt_item_offset((pos & 0xFF) - 1), kBtItemBytes));
  }
};

int32_t div_up(int64_t a, int64_t b) { return static_cast<int32_t>((a + b - 1) / b); }

bool g_full = false;
int32_t g_ceiling = kBtMaxNode;

}  // namespace

bool btfull() { return g_full; }

void set_btbuld_ceiling(int32_t nodes) { g_ceiling = nodes > 0 && nodes < kBtMaxNode ? nodes : kBtMaxNode; }

void btbuld(const BtRow* rows, int32_t count, int type, int32_t& root) {
  core::DBSTAT = 0;
  root = 0;
  g_full = false;
  if (type < 0) type = -type;
  if (count < 0) {
    btbad();
    return;
  }
  for (int32_t i = 0; i < count; ++i) {
    if (rows[i].address < 1) {
      btbad();  // not a row, as btaddr refuses it
      return;
    }
  }
  // Positions sorted by (key order, row order): equal keys stay in the
  // order the rows were given, which is the order of their list.
  std::vector<uint32_t> value(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    if (!order_value(rows[i].key, type, value[static_cast<size_t>(i)])) {
      build_by_rows(rows, count, type, root);
      return;
    }
  }
  if (count == 0) {
    btinit(root);
    return;
  }
  std::vector<int32_t> order = sorted(value);

  // Runs of equal keys: one entry each; a run of several rows takes as
  // many list items.
  struct Run {
    int32_t from, rows;  // into `order`
  };
  std::vector<Run> runs;
  int64_t items = 0;
  for (int32_t i = 0; i < count;) {
    int32_t j = i + 1;
    while (j < count && value[static_cast<size_t>(order[static_cast<size_t>(j)])] ==
                            value[static_cast<size_t>(order[static_cast<size_t>(i)])])
      ++j;
    runs.push_back(Run{i, j - i});
    if (j - i > 1) items += j - i;
    i = j;
  }

  // Node counts per level, leaves first; each level ends with the
  // sentinel, so it holds one entry more than the level below has nodes.
  std::vector<int32_t> level_nodes;
  int64_t entries = static_cast<int64_t>(runs.size()) + 1;
  for (;;) {
    int32_t n = div_up(entries, kBtEntries);
    level_nodes.push_back(n);
    if (n == 1) break;
    entries = n;
  }
  int32_t list_nodes = items == 0 ? 1 : div_up(items, kBtItems);
  int64_t total = list_nodes;
  for (int32_t n : level_nodes) total += n;
  const int32_t base = F3CTL.size / kBtNodeBytes + 1;
  if (level_nodes.size() > static_cast<size_t>(kBtLevels) || base - 1 + total > g_ceiling) {
    // Past five levels or the 16-bit node numbers: nothing written.  The
    // caller decides what to say (a table change writes the database
    // anew without its unused nodes).
    g_full = true;
    core::DBSTAT = core::kDbFileFailed;
    return;
  }

  Image img;
  img.base = base;
  img.bytes.assign(static_cast<size_t>(total) * kBtNodeBytes, 0);
  // Node numbers: the leaves, each inner level, the root last, then the
  // list nodes.
  std::vector<int32_t> first_of(level_nodes.size());
  int32_t next = base;
  for (size_t l = 0; l < level_nodes.size(); ++l) {
    first_of[l] = next;
    next += level_nodes[l];
  }
  const int32_t first_list = next;
  const int32_t top = first_of.back();

  // The leaves and the lists.
  int64_t item = 0;  // items handed out so far
  auto take = [&]() {
    int32_t pos = btpack(first_list + static_cast<int32_t>(item / kBtItems), static_cast<int>(item % kBtItems) + 1);
    ++item;
    return pos;
  };
  std::vector<int32_t> last_key(static_cast<size_t>(level_nodes[0]));
  for (size_t r = 0; r < runs.size(); ++r) {
    const Run& run = runs[r];
    int32_t n = first_of[0] + static_cast<int32_t>(r / kBtEntries);
    int e = static_cast<int>(r % kBtEntries);
    const BtRow& head = rows[order[static_cast<size_t>(run.from)]];
    if (run.rows == 1) {
      img.entry(n, e, head.key, head.address, 0);
    } else {
      int32_t first = take(), pos = first;
      for (int32_t k = 0; k < run.rows; ++k) {
        const BtRow& row = rows[order[static_cast<size_t>(run.from + k)]];
        int32_t after = k + 1 < run.rows ? take() : 0;
        img.item(pos, after, row.address);
        if (after != 0) pos = after;
      }
      img.entry(n, e, head.key, pos, first);
    }
    last_key[static_cast<size_t>(n - first_of[0])] = head.key;
  }
  // Where the next list item comes from: the first free item of the last
  // list node (65 when it is full).
  const int32_t alloc = btpack(first_list + list_nodes - 1,
                               items == 0 ? 1 : static_cast<int>((items - 1) % kBtItems) + 2);
  {
    int64_t r = static_cast<int64_t>(runs.size());
    int32_t n = first_of[0] + static_cast<int32_t>(r / kBtEntries);
    img.entry(n, static_cast<int>(r % kBtEntries), kBtSentinel, 1, n == top ? alloc : 0);
  }

  // Each inner level: one entry per node below, naming its largest key;
  // the sentinel leads to the rightmost.
  for (size_t l = 1; l < level_nodes.size(); ++l) {
    int32_t below = level_nodes[l - 1];
    std::vector<int32_t> keys(static_cast<size_t>(level_nodes[l]));
    for (int32_t c = 0; c < below; ++c) {
      int32_t n = first_of[l] + c / kBtEntries;
      int e = c % kBtEntries;
      int32_t child = first_of[l - 1] + c;
      if (c + 1 < below) {
        img.entry(n, e, last_key[static_cast<size_t>(c)], -child, 0);
        keys[static_cast<size_t>(n - first_of[l])] = last_key[static_cast<size_t>(c)];
      } else {
        img.entry(n, e, kBtSentinel, -child, n == top ? alloc : 0);
      }
    }
    last_key.swap(keys);
  }

  // Written in order, a few nodes per call; the index file grows only
  // when every node is there.
  if (core::dseek(F3CTL.handle, (base - 1) * kBtNodeBytes, 0) != (base - 1) * kBtNodeBytes) {
    btbad();
    return;
  }
  for (int64_t done = 0; done < total;) {
    int n = static_cast<int>(std::min<int64_t>(kWriteNodes, total - done));
    int bytes = n * kBtNodeBytes;
    if (core::dwrite(F3CTL.handle, img.bytes.data() + done * kBtNodeBytes, bytes) != bytes) {
      btbad();
      return;
    }
    done += n;
  }
  F3CTL.size += static_cast<int32_t>(total) * kBtNodeBytes;
  F3CTL.list_node = first_list + list_nodes - 1;
  int32_t an = 0;
  int ai = 0;
  btunpk(alloc, an, ai);
  F3CTL.list_item = static_cast<int16_t>(ai);
  DBSTATE.changed = 1;
  root = top;
}

}  // namespace storage
