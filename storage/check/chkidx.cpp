// chkidx: walks the index tree of every keyed column through the index-file
// image and matches it against the table's live rows.  Per node: number in
// range, reached once, entries in key order and inside the range the parent
// gives, the end entry exactly on the last node of each level, nothing after
// the last entry, leaves all at one depth, at most five levels.  Per list:
// items in list nodes of this index, no loops, the entry's pointer naming
// the last item.  The root's end entry holds the list-allocation position,
// past which nothing is handed out.  Every row address listed must be a live
// row of the table whose value gives the entry's key (btcomp), and every
// live row must be listed exactly once.  That match costs one pass over the
// rows and no memory per entry while it holds: the listed pairs and the
// live rows with their keys are summed alike and the sums compared; only an
// index whose sums differ has its pairs sorted and matched one by one for
// the problem lines.
#include <algorithm>
#include <climits>
#include <optional>
#include <cstdlib>
#include <random>
#include <cstring>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "storage/btree/btree.h"
#include "storage/catalog/catalog.h"
#include "storage/check/dbchk.h"
#include "storage/files/fctl.h"
#include "storage/rows/rowstore.h"
#include "core/le.h"
#include "values/types.h"

namespace storage {

namespace {

std::string num(int64_t n) { return std::to_string(n); }

enum NodeKind : uint8_t { kUnseen = 0, kIndex = 1, kList = 2 };

// A sum over a multiset of (row address, key) pairs that two equal
// multisets share and two different ones almost surely do not: two sums of
// a strong mix of each pair under seeds drawn afresh for every run.
struct PairSum {
  uint64_t a = 0, b = 0;
  int64_t n = 0;

  static uint64_t mix(uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
  }
  void add(int32_t address, int32_t key, const uint64_t seed[2]) {
    const uint64_t x = (static_cast<uint64_t>(static_cast<uint32_t>(address)) << 32) | static_cast<uint32_t>(key);
    a += mix(x ^ seed[0]);
    b += mix(x + seed[1]);
    ++n;
  }
  bool operator==(const PairSum&) const = default;
};

struct Tree {
  const DbImage& img;
  int32_t nodes;
  std::vector<uint8_t>& kind;   // per node
  std::vector<int16_t>& user;   // per node: the column whose index uses it
  ChkRpt& r;
  int column;
  int type;
  std::string who;
  int leaf_depth = -1;
  bool depth_told = false;
  int32_t alloc_node = 0;
  int alloc_item = 0;
  // The listed (key, row address) pairs: kept in `refs` when `keep`, else
  // only summed.
  bool keep = false;
  const uint64_t* seed = nullptr;
  std::vector<std::pair<int32_t, int32_t>> refs{};
  PairSum sum{};
  std::vector<uint64_t> items{};                 // list items seen: bit (node, item)

  const uint8_t* node(int32_t n) const {
    return img.bytes(3, static_cast<int64_t>(n - 1) * kBtNodeBytes, kBtNodeBytes);
  }

  void listed(int32_t key, int32_t address) {
    if (keep) refs.emplace_back(key, address);
    else sum.add(address, key, seed);
  }

  BtEntry entry(int32_t n, int i) const {
    return decode_bt_entry(BtEntryView(node(n) + bt_entry_offset(i), kBtEntryBytes));
  }

  // Claims node n for this index as `k`; false (with a problem) when it is
  // outside the file or already claimed.
  bool claim(int32_t n, NodeKind k, const std::string& how) {
    if (n < 1 || n > nodes) {
      r.add(who + ": " + how + " names node " + num(n) + ", outside the index file (1.." + num(nodes) + ")");
      return false;
    }
    if (kind[static_cast<size_t>(n)] == kUnseen) {
      kind[static_cast<size_t>(n)] = k;
      user[static_cast<size_t>(n)] = static_cast<int16_t>(column);
      return true;
    }
    if (k == kList && kind[static_cast<size_t>(n)] == kList && user[static_cast<size_t>(n)] == column) return true;
    if (kind[static_cast<size_t>(n)] != k)
      r.add(who + ": node " + num(n) + " is used both as an index node and as a list node");
    else if (user[static_cast<size_t>(n)] != column)
      r.add(who + ": node " + num(n) + " also belongs to the index of " + chkname(ATTTAB.name[user[static_cast<size_t>(n)]]));
    else
      r.add(who + ": node " + num(n) + " is reached twice (a loop in the tree)");
    return false;
  }

  void walk(int32_t n, int depth, std::optional<int32_t> lo, std::optional<int32_t> hi, bool rightmost,
            const std::string& how) {
    if (depth > kBtLevels) {
      r.add(who + ": the tree is deeper than five levels at node " + num(n));
      return;
    }
    if (!claim(n, kIndex, how)) return;
    int used = 0, sentinel = -1;
    for (int i = 0; i < kBtEntries; ++i) {
      BtEntry e = entry(n, i);
      if (e.key == kBtSentinel) {
        sentinel = i;
        break;
      }
      if (e.ptr == 0 && e.list == 0) break;
      ++used;
    }
    int tail = sentinel >= 0 ? sentinel + 1 : used;
    for (int i = tail; i < kBtEntries; ++i) {
      const uint8_t* p = node(n) + kBtEntryBytes * i;
      if (std::any_of(p, p + kBtEntryBytes, [](uint8_t b) { return b != 0; })) {
        r.add(who + ": node " + num(n) + " holds data after its last entry");
        break;
      }
    }
    if (rightmost && sentinel < 0) r.add(who + ": node " + num(n) + " is the last of its level but has no end entry");
    if (!rightmost && sentinel >= 0) r.add(who + ": node " + num(n) + " has an end entry but is not the last of its level");

    // Key order, and the range the parent gives: (lo, hi].
    bool order_told = false, range_told = false;
    for (int i = 0; i < used; ++i) {
      int32_t k = entry(n, i).key;
      if (i > 0 && !order_told && btcomp(entry(n, i - 1).key, k, type) >= 0) {
        r.add(who + ": keys out of order in node " + num(n) + " at entry " + num(i + 1));
        order_told = true;
      }
      bool out = (lo && btcomp(k, *lo, type) <= 0) || (hi && btcomp(k, *hi, type) > 0);
      if (out && !range_told) {
        r.add(who + ": node " + num(n) + " holds a key outside the range its parent gives it");
        range_told = true;
      }
    }

    int inner = 0, leaf = 0;
    for (int i = 0; i < used; ++i) (entry(n, i).ptr < 0 ? inner : leaf)++;
    if (used == 0 && sentinel >= 0) (entry(n, sentinel).ptr < 0 ? inner : leaf)++;
    if (inner > 0 && leaf > 0) {
      r.add(who + ": node " + num(n) + " mixes child links and row entries");
      return;
    }
    if (inner > 0) {
      // Child i holds the keys above entry i-1's key and up to entry i's;
      // the end entry's child the keys above the last entry's key.
      std::optional<int32_t> below = lo;
      for (int i = 0; i < used; ++i) {
        BtEntry e = entry(n, i);
        child(e.ptr, depth, below, e.key, false, n);
        below = e.key;
      }
      if (sentinel >= 0) child(entry(n, sentinel).ptr, depth, below, hi, rightmost, n);
      return;
    }
    leaf_entries(n, depth, used, sentinel);
  }

  void child(int32_t ptr, int depth, std::optional<int32_t> lo, std::optional<int32_t> hi, bool rightmost,
             int32_t parent) {
    if (ptr >= 0 || ptr == INT32_MIN) {
      r.add(who + ": inner node " + num(parent) + " has an entry without a child link");
      return;
    }
    walk(-ptr, depth + 1, lo, hi, rightmost, "node " + num(parent));
  }

  void leaf_entries(int32_t n, int depth, int used, int sentinel) {
    if (leaf_depth < 0) {
      leaf_depth = depth;
    } else if (leaf_depth != depth && !depth_told) {
      r.add(who + ": leaves lie at different depths (" + num(leaf_depth) + " and " + num(depth) + ")");
      depth_told = true;
    }
    if (sentinel >= 0 && entry(n, sentinel).ptr != 1)
      r.add(who + ": the end entry of leaf " + num(n) + " has the pointer " + num(entry(n, sentinel).ptr) +
            " instead of 1");
    for (int i = 0; i < used; ++i) {
      BtEntry e = entry(n, i);
      if (e.list == 0) {
        listed(e.key, e.ptr);
      } else if (e.list == -1) {
        // A vacant entry: its only row was removed.
      } else if (e.list < -1) {
        r.add(who + ": entry " + num(i + 1) + " of leaf " + num(n) + " has the list field " + num(e.list));
      } else {
        list(e, n, i);
      }
    }
  }

  // Walks the row list of an entry from its first item (the list field) to
  // its last (the pointer).
  void list(const BtEntry& e, int32_t leafnode, int i) {
    std::string at = "the list of entry " + num(i + 1) + " of leaf " + num(leafnode);
    int32_t pos = e.list, last = 0;
    while (pos != 0) {
      int32_t ln = 0;
      int item = 0;
      btunpk(pos, ln, item);
      if (!claim(ln, kList, at)) return;
      if (item < 1 || item > kBtItems) {
        r.add(who + ": " + at + " names item " + num(item) + " of list node " + num(ln) + " (1..64)");
        return;
      }
      if (ln == alloc_node && item >= alloc_item) {
        r.add(who + ": " + at + " uses item " + num(item) + " of list node " + num(ln) +
              ", past the allocation position");
      }
      size_t bit = static_cast<size_t>(ln) * kBtItems + static_cast<size_t>(item - 1);
      if (items.empty()) items.assign((static_cast<size_t>(nodes) + 1) * kBtItems / 64 + 1, 0);
      uint64_t mask = uint64_t{1} << (bit % 64);
      bool again = (items[bit / 64] & mask) != 0;
      items[bit / 64] |= mask;
      if (again) {
        r.add(who + ": " + at + " meets item " + num(item) + " of list node " + num(ln) +
              " a second time (a loop, or shared with another list)");
        return;
      }
      const BtItem it = decode_bt_item(BtItemView(node(ln) + bt_item_offset(item - 1), kBtItemBytes));
      int32_t next = it.next, addr = it.addr;
      if (addr != 0) listed(e.key, addr);
      last = pos;
      pos = next;
    }
    if (last != e.ptr) r.add(who + ": " + at + " ends at another item than the entry names as its last");
  }

  void root(int32_t n) {
    if (n < 1 || n > nodes) return;  // reported with the catalog
    // The allocation position in the root's end entry.
    int sentinel = -1;
    for (int i = 0; i < kBtEntries; ++i)
      if (entry(n, i).key == kBtSentinel) {
        sentinel = i;
        break;
      }
    if (sentinel >= 0) {
      btunpk(entry(n, sentinel).list, alloc_node, alloc_item);
      if (alloc_item < 1 || alloc_item > kBtItems + 1) {
        r.add(who + ": the list-allocation position names item " + num(alloc_item) + " (1..65)");
        alloc_node = 0;
      } else if (!claim(alloc_node, kList, "the list-allocation position")) {
        alloc_node = 0;
      }
    }
    walk(n, 1, std::nullopt, std::nullopt, true, "the column catalog");
    if (alloc_node != 0) {
      for (int item = alloc_item; item <= kBtItems; ++item) {
        const uint8_t* p = node(alloc_node) + kBtItemBytes * (item - 1);
        if (std::any_of(p, p + kBtItemBytes, [](uint8_t b) { return b != 0; })) {
          r.add(who + ": list node " + num(alloc_node) + " holds items past the allocation position (item " +
                num(item) + ")");
          break;
        }
      }
    }
  }
};

// The table owning column c (0 = none).
int table_of(int c) {
  for (int t = 1; t <= RELTAB.count; ++t) {
    int fc = RELTAB.first_col[t], n = RELTAB.col_count[t];
    if (n > 0 && c >= fc && c < fc + n) return t;
  }
  return 0;
}

// Column c's value out of a live row of the image, as rowval gives it out
// of the row's words (zero past the row's end).
int colval(const DbImage& img, const LiveRow& row, int c, uint8_t* out) {
  int n = 2 * lenatt(c);
  if (n > 2 * kMaxRowDataWords) n = 2 * kMaxRowDataWords;
  std::memset(out, 0, static_cast<size_t>(n));
  int wp = ATTTAB.word_pos[c];
  if (wp < 1) return n;
  int avail = 2 * (row.words - (wp - 1));
  if (avail > n) avail = n;
  if (avail > 0) std::memcpy(out, img.bytes(2, row.data + 2 * (wp - 1), avail), static_cast<size_t>(avail));
  return n;
}

std::string row_state(const DbImage& img, int32_t a) {
  if (a < 1 || (a & 1) == 0 || static_cast<int64_t>(a) + kRowHeaderBytes - 1 > F2CTL.end)
    return "not a row of the row file";
  int len = row_header_at(img.bytes(2, a - 1, kRowHeaderBytes)).length;
  if (len < 0) return "a deleted row";
  if (len == 0) return "a moved row";
  return "not a live row of the table";
}

// The key a live row's value gives in the index of column c.
int32_t row_key(const DbImage& img, const LiveRow& row, int c) {
  uint8_t value[2 * kMaxRowDataWords];
  int vlen = colval(img, row, c, value);
  return bthash(value, c, vlen);
}

// The indexes the check walks: column c's, when its root names a node of
// the file and its table has rows of its own; the table, else 0.
int walked_table(int c, int32_t nodes) {
  int32_t rootn = ATTTAB.root[c];
  if (rootn <= 0 || rootn > nodes) return 0;
  int t = table_of(c);
  if (t == 0 || RELTAB.row_count[t] == -1) return 0;
  return t;
}

}  // namespace

void chkidx(const DbImage& img, ChkRpt& r) {
  if (!r.catalog_read) return;
  int32_t nodes = F3CTL.size / kBtNodeBytes;
  std::vector<uint8_t> kind(static_cast<size_t>(nodes) + 1, kUnseen);
  std::vector<int16_t> user(static_cast<size_t>(nodes) + 1, 0);
  uint64_t seed[2] = {0x9e3779b97f4a7c15ULL, 0x2545f4914f6cdd1dULL};
  try {
    std::random_device rd;
    seed[0] ^= (uint64_t{rd()} << 32) | rd();
    seed[1] ^= (uint64_t{rd()} << 32) | rd();
  } catch (const std::exception&) {
    // Fixed seeds still tell damage apart; fresh ones only make it unforeseeable.
  }
  // What each walked index should list: per column, the sum of its table's
  // live rows with the keys their values give, all of a table's indexed
  // columns in one pass over its rows.
  std::vector<PairSum> expect(static_cast<size_t>(ATTTAB.count) + 1);
  std::vector<bool> summed(static_cast<size_t>(RELTAB.count) + 1, false);
  for (int c = 1; c <= ATTTAB.count; ++c) {
    int t = walked_table(c, nodes);
    if (t == 0 || summed[static_cast<size_t>(t)]) continue;
    summed[static_cast<size_t>(t)] = true;
    std::vector<int> cols;
    for (int k = c; k <= ATTTAB.count; ++k)
      if (walked_table(k, nodes) == t) cols.push_back(k);
    if (r.keep_keys) {
      r.keys.resize(static_cast<size_t>(ATTTAB.count) + 1);
      for (int k : cols) r.keys[static_cast<size_t>(k)].reserve(r.live[static_cast<size_t>(t)].size());
    }
    for (const LiveRow& row : r.live[static_cast<size_t>(t)])
      for (int k : cols) {
        const int32_t key = row_key(img, row, k);
        expect[static_cast<size_t>(k)].add(row.address, key, seed);
        if (r.keep_keys) r.keys[static_cast<size_t>(k)].push_back(key);
      }
  }
  for (int c = 1; c <= ATTTAB.count; ++c) {
    int t = walked_table(c, nodes);
    if (t == 0) continue;
    int32_t rootn = ATTTAB.root[c];
    const std::string who = "index " + chkname(RELTAB.name[t]) + "." + chkname(ATTTAB.name[c]);
    const int type = std::abs(static_cast<int>(ATTTAB.type[c]));
    Tree walk{img, nodes, kind, user, r, c, type, who};
    walk.seed = seed;
    walk.root(rootn);
    r.entries += walk.sum.n;
    if (walk.sum == expect[static_cast<size_t>(c)]) continue;

    // The index does not list the live rows under their keys: walk it again
    // (its problems are told already) keeping the pairs, and match them
    // against the live rows, both in address order (the chain runs
    // forward), so one merge pass reads the rows in file order.
    // The nodes it claimed are given back first, so that the second walk
    // goes as the first did: only this index's walk names column c.
    for (int32_t n = 1; n <= nodes; ++n)
      if (user[static_cast<size_t>(n)] == c) {
        kind[static_cast<size_t>(n)] = kUnseen;
        user[static_cast<size_t>(n)] = 0;
      }
    ChkRpt again;
    Tree tr{img, nodes, kind, user, again, c, type, who};
    tr.keep = true;
    tr.root(rootn);
    const std::vector<LiveRow>& live = r.live[static_cast<size_t>(t)];
    std::vector<int> seen(live.size(), 0);
    std::vector<std::pair<int32_t, int32_t>> by_row(tr.refs.size());
    for (size_t i = 0; i < tr.refs.size(); ++i) by_row[i] = {tr.refs[i].second, tr.refs[i].first};
    std::sort(by_row.begin(), by_row.end());
    size_t at = 0;
    for (auto [addr, key] : by_row) {
      while (at < live.size() && live[at].address < addr) ++at;
      if (at == live.size() || live[at].address != addr) {
        r.add(tr.who + ": the index lists row " + num(addr) + ", which is " + row_state(img, addr));
        continue;
      }
      if (btcomp(row_key(img, live[at], c), key, tr.type) != 0)
        r.add(tr.who + ": row " + num(addr) + " is listed under a key its value does not give");
      ++seen[at];
    }
    for (size_t i = 0; i < live.size(); ++i) {
      if (seen[i] == 0) r.add(tr.who + ": row " + num(live[i].address) + " is missing from the index");
      else if (seen[i] > 1)
        r.add(tr.who + ": row " + num(live[i].address) + " is listed " + num(seen[i]) + " times");
    }
  }
}

bool dbchk(const DbImage& img, ChkRpt& r, std::string& why) {
  if (!chkcat(img, r, why)) return false;
  chkrow(img, r);
  chkidx(img, r);
  chkcmp(img, r);
  chkrul(img, r);
  chkvew(img, r);
  return true;
}

}  // namespace storage
