// btbuld: builds a new index over rows given with their keys, in one pass:
// the keys are sorted in the index's key order, each distinct key becomes
// one leaf entry (several rows of a key become a list, oldest first, as
// btadd files them), and the nodes are laid out bottom-up, full, and
// written once each past the end of the index file in a few large writes.
// BtBuilder does the same for rows handed one at a time, holding a batch at
// most: full batches are sorted into runs in a file beside the database
// and merged as the tree is laid out.
// The tree is the one a reader or a later btadd expects: leaves all at one
// depth, every level ending with the sentinel in its rightmost node, inner
// entries naming the largest key of their child, the root's sentinel
// holding the list-allocation position.
#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <queue>
#include <cstring>
#include <utility>
#include <vector>

#include "core/dbstat.h"
#include "core/doslayer.h"
#include "core/le.h"
#include "core/pool.h"
#include "storage/btree/btree.h"
#include "storage/files/dbfiles.h"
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

int32_t div_up(int64_t a, int64_t b) { return static_cast<int32_t>((a + b - 1) / b); }

bool g_full = false;
int32_t g_ceiling = kBtMaxNode;

// The rows of an index in key order, equal keys in the order given, each
// with its order value; read through as often as the layout needs.
class Sorted {
 public:
  virtual ~Sorted() = default;
  // Back to the first row; false when the rows cannot be read.
  [[nodiscard]] virtual bool rewind() = 0;
  // The next row; false at the end, or when a read failed (`failed`).
  [[nodiscard]] virtual bool next(BtRow& row, uint32_t& value) = 0;
  bool failed = false;
};

// The rows of an array in the order of a sort of their positions.
class SortedArray : public Sorted {
 public:
  SortedArray(const BtRow* rows, const std::vector<uint32_t>& value, std::vector<int32_t> order)
      : rows_(rows), value_(value), order_(std::move(order)) {}
  bool rewind() override {
    at_ = 0;
    return true;
  }
  bool next(BtRow& row, uint32_t& value) override {
    if (at_ == order_.size()) return false;
    const auto p = static_cast<size_t>(order_[at_++]);
    row = rows_[p];
    value = value_[p];
    return true;
  }

 private:
  const BtRow* rows_;
  const std::vector<uint32_t>& value_;
  std::vector<int32_t> order_;
  size_t at_ = 0;
};

// The nodes of the new tree, written in ascending order from node `first`
// through a buffer of kWriteNodes nodes: every node from the first to the
// last is written, untouched ones as zeros, in writes of kWriteNodes nodes
// (the last one shorter).
class NodeOut {
 public:
  explicit NodeOut(int32_t first) : from_(first), bytes_(static_cast<size_t>(kWriteNodes) * kBtNodeBytes, 0) {}
  // Node n's bytes, n at or past the nodes written.
  [[nodiscard]] uint8_t* node(int32_t n) {
    while (n >= from_ + kWriteNodes) {
      if (!flush(kWriteNodes)) return nullptr;
    }
    return bytes_.data() + static_cast<size_t>(n - from_) * kBtNodeBytes;
  }
  [[nodiscard]] bool entry(int32_t n, int i, int32_t key, int32_t ptr, int32_t list) {
    uint8_t* p = node(n);
    if (p == nullptr) return false;
    encode_bt_entry(BtEntry{key, ptr, list}, BtEntryImage(p + bt_entry_offset(i), kBtEntryBytes));
    return true;
  }
  [[nodiscard]] bool item(int32_t pos, int32_t next, int32_t addr) {
    uint8_t* p = node(pos >> 8);
    if (p == nullptr) return false;
    encode_bt_item(BtItem{next, addr}, BtItemImage(p + bt_item_offset((pos & 0xFF) - 1), kBtItemBytes));
    return true;
  }
  // Writes the nodes up to and including node `last`.
  [[nodiscard]] bool finish(int32_t last) {
    while (ok_ && from_ <= last) {
      if (!flush(static_cast<int>(std::min<int64_t>(kWriteNodes, int64_t{last} - from_ + 1)))) return false;
    }
    return ok_;
  }

 private:
  bool flush(int nodes) {
    const int bytes = nodes * kBtNodeBytes;
    if (!ok_ || core::dwrite(F3CTL.handle, bytes_.data(), bytes) != bytes) return ok_ = false;
    std::fill(bytes_.begin(), bytes_.end(), uint8_t{0});
    from_ += nodes;
    return true;
  }
  int32_t from_;
  std::vector<uint8_t> bytes_;
  bool ok_ = true;
};

// Lays out and writes the tree over `src` (its rows sorted, all placed in
// the key order) past the end of the index file: the leaves, each inner
// level, the root last, then the list nodes, each in order, so the file
// is written from its end forward.  Three passes over the rows: the count
// of keys and list items, the leaves, the lists.
void lay_out(Sorted& src, int32_t& root) {
  // Runs of equal keys: one entry each; a run of several rows takes as
  // many list items.
  int64_t keys = 0, items = 0;
  {
    if (!src.rewind()) return btbad();
    BtRow row;
    uint32_t v = 0, last = 0;
    int64_t run = 0;
    while (src.next(row, v)) {
      if (run > 0 && v == last) {
        ++run;
        continue;
      }
      if (run > 1) items += run;
      ++keys;
      run = 1;
      last = v;
    }
    if (src.failed) return btbad();
    if (run > 1) items += run;
  }

  // Node counts per level, leaves first; each level ends with the
  // sentinel, so it holds one entry more than the level below has nodes.
  std::vector<int32_t> level_nodes;
  int64_t entries = keys + 1;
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
  auto item_pos = [&](int64_t item) {
    return btpack(first_list + static_cast<int32_t>(item / kBtItems), static_cast<int>(item % kBtItems) + 1);
  };
  // Where the next list item comes from: the first free item of the last
  // list node (65 when it is full).
  const int32_t alloc = btpack(first_list + list_nodes - 1,
                               items == 0 ? 1 : static_cast<int>((items - 1) % kBtItems) + 2);

  if (core::dseek(F3CTL.handle, (base - 1) * kBtNodeBytes, 0) != (base - 1) * kBtNodeBytes) {
    btbad();
    return;
  }
  NodeOut out(base);

  // The leaves: a key of one row names it, a key of several names the
  // last and the first of its list items, handed out in order.
  std::vector<int32_t> last_key(static_cast<size_t>(level_nodes[0]));
  {
    if (!src.rewind()) return btbad();
    int64_t r = 0, item = 0;
    BtRow row, head;
    uint32_t v = 0, last = 0;
    int64_t run = 0;
    auto put = [&]() {
      int32_t n = first_of[0] + static_cast<int32_t>(r / kBtEntries);
      int e = static_cast<int>(r % kBtEntries);
      bool ok = run == 1 ? out.entry(n, e, head.key, head.address, 0)
                         : out.entry(n, e, head.key, item_pos(item + run - 1), item_pos(item));
      if (run > 1) item += run;
      last_key[static_cast<size_t>(n - first_of[0])] = head.key;
      ++r;
      return ok;
    };
    while (src.next(row, v)) {
      if (run > 0 && v == last) {
        ++run;
        continue;
      }
      if (run > 0 && !put()) return btbad();
      head = row;
      last = v;
      run = 1;
    }
    if (src.failed || (run > 0 && !put())) return btbad();
    int32_t n = first_of[0] + static_cast<int32_t>(r / kBtEntries);
    if (!out.entry(n, static_cast<int>(r % kBtEntries), kBtSentinel, 1, n == top ? alloc : 0)) return btbad();
  }

  // Each inner level: one entry per node below, naming its largest key;
  // the sentinel leads to the rightmost.
  for (size_t l = 1; l < level_nodes.size(); ++l) {
    int32_t below = level_nodes[l - 1];
    std::vector<int32_t> keys_up(static_cast<size_t>(level_nodes[l]));
    for (int32_t c = 0; c < below; ++c) {
      int32_t n = first_of[l] + c / kBtEntries;
      int e = c % kBtEntries;
      int32_t child = first_of[l - 1] + c;
      bool ok = true;
      if (c + 1 < below) {
        ok = out.entry(n, e, last_key[static_cast<size_t>(c)], -child, 0);
        keys_up[static_cast<size_t>(n - first_of[l])] = last_key[static_cast<size_t>(c)];
      } else {
        ok = out.entry(n, e, kBtSentinel, -child, n == top ? alloc : 0);
      }
      if (!ok) return btbad();
    }
    last_key.swap(keys_up);
  }

  // The lists: the rows of each key of several, oldest first, each item
  // naming the next.
  if (items > 0) {
    if (!src.rewind()) return btbad();
    int64_t item = 0;
    BtRow row, held;
    uint32_t v = 0, last = 0;
    bool holding = false, listing = false;  // a row waits; its key has several rows
    while (src.next(row, v)) {
      if (holding && v == last) {
        listing = true;
        if (!out.item(item_pos(item), item_pos(item + 1), held.address)) return btbad();
        ++item;
      } else if (holding && listing) {
        if (!out.item(item_pos(item), 0, held.address)) return btbad();
        ++item;
        listing = false;
      }
      held = row;
      last = v;
      holding = true;
    }
    if (src.failed || (holding && listing && !out.item(item_pos(item), 0, held.address))) return btbad();
  }

  // Written in order; the index file grows only when every node is there.
  if (!out.finish(base - 1 + static_cast<int32_t>(total))) {
    btbad();
    return;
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
  SortedArray src(rows, value, sorted(value));
  lay_out(src, root);
}


// ---- The builder over run files ----

namespace {

// A record of a run: the key, the row address and the row's place in its
// batch (for a build row by row, which needs the rows as given).
constexpr int kRunRecord = 12;
// Records moved by one read or write of a run.
constexpr int kRunChunk = 4096;

void put_record(uint8_t* p, const BtRow& row, int32_t place) {
  core::put32(p, row.key);
  core::put32(p + 4, row.address);
  core::put32(p + 8, place);
}

BtRow get_record(const uint8_t* p, int32_t& place) {
  place = core::get32(p + 8);
  return BtRow{core::get32(p), core::get32(p + 4)};
}

// Reads `count` records from record `at` of the open run file into `out`.
bool read_records(int handle, int64_t at, int64_t count, std::vector<uint8_t>& out) {
  const int64_t offset = at * kRunRecord;
  out.resize(static_cast<size_t>(count) * kRunRecord);
  if (offset > INT32_MAX || core::dseek(handle, static_cast<int32_t>(offset), 0) != offset) return false;
  for (size_t done = 0; done < out.size();) {
    int want = static_cast<int>(std::min<size_t>(out.size() - done, size_t{kRunChunk} * kRunRecord));
    int got = core::dread(handle, out.data() + done, want);
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

// The runs merged: each run is sorted, equal keys in the order given, and
// the runs follow each other in the order given, so taking the lowest
// value first and, among equal ones, the earliest run keeps that order.
class SortedRuns : public Sorted {
 public:
  SortedRuns(int handle, const std::vector<int64_t>& start, int64_t end, int type)
      : handle_(handle), type_(type) {
    for (size_t i = 0; i < start.size(); ++i) {
      Run r;
      r.from = start[i];
      r.to = i + 1 < start.size() ? start[i + 1] : end;
      runs_.push_back(std::move(r));
    }
  }
  bool rewind() override {
    heap_ = {};
    for (size_t i = 0; i < runs_.size(); ++i) {
      Run& r = runs_[i];
      r.next = r.from;
      r.buf.clear();
      r.at = 0;
      if (!push(i)) return false;
    }
    return true;
  }
  bool next(BtRow& row, uint32_t& value) override {
    if (failed || heap_.empty()) return false;
    Head h = heap_.top();
    heap_.pop();
    row = h.row;
    value = h.value;
    if (!push(h.run)) return false;
    return true;
  }

 private:
  struct Run {
    int64_t from = 0, to = 0;  // its records
    int64_t next = 0;   // the first record not yet read into buf
    std::vector<uint8_t> buf;
    size_t at = 0;      // the next record in buf
  };
  struct Head {
    uint32_t value;
    size_t run;
    BtRow row;
    bool operator>(const Head& o) const { return value != o.value ? value > o.value : run > o.run; }
  };
  // Puts run i's next record on the heap (none at its end); false when a
  // read failed.
  bool push(size_t i) {
    Run& r = runs_[i];
    if (r.at * kRunRecord == r.buf.size()) {
      if (r.next == r.to) return true;
      int64_t n = std::min<int64_t>(kRunChunk, r.to - r.next);
      if (!read_records(handle_, r.next, n, r.buf)) {
        failed = true;
        return false;
      }
      r.next += n;
      r.at = 0;
    }
    int32_t place = 0;
    BtRow row = get_record(r.buf.data() + r.at * kRunRecord, place);
    ++r.at;
    uint32_t v = 0;
    (void)order_value(row.key, type_, v);  // every key has its place: the builder saw to it
    heap_.push(Head{v, i, row});
    return true;
  }
  int handle_;
  int type_;
  std::vector<Run> runs_;
  std::priority_queue<Head, std::vector<Head>, std::greater<>> heap_;
};

}  // namespace

namespace {
int32_t g_batch = kBtBatchRows;
}  // namespace

int32_t bt_batch() { return g_batch; }
void set_bt_batch(int32_t rows) { g_batch = rows > 0 ? rows : kBtBatchRows; }

BtBuilder::BtBuilder(int type, int serial, int32_t batch)
    : type_(type < 0 ? -type : type), batch_(std::max<int32_t>(1, batch)) {
  // Two base-36 digits: the builders of one table's indexes at once never
  // share a file.
  constexpr const char* kDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const int n = serial < 0 ? 0 : serial % (36 * 36);
  char ext[4] = {'R', kDigits[n / 36], kDigits[n % 36], '\0'};
  path_ = dbfile('9', ext);
}

BtBuilder::~BtBuilder() { remove_runs(); }

void BtBuilder::remove_runs() {
  if (handle_ < 0) return;
  (void)core::dclose(handle_);
  (void)core::ddelet(path_.c_str());
  handle_ = -1;
}

bool BtBuilder::add(int32_t key, int32_t address) {
  if (failed_) return false;
  if (address < 1) bad_row_ = true;
  // A full batch goes to a run when one more row comes.
  if (static_cast<int32_t>(rows_.size()) == batch_ && !spill()) {
    failed_ = true;
    return false;
  }
  rows_.push_back(BtRow{key, address});
  return true;
}

// Sorts the batch and writes it as the next run at the end of the file.
bool BtBuilder::spill() {
  if (rows_.empty()) return true;
  if (handle_ < 0) {
    int h = core::dcreat(path_.c_str(), 0);
    if (h < 0) return false;
    handle_ = h;
  }
  std::vector<uint32_t> value(rows_.size());
  for (size_t i = 0; i < rows_.size(); ++i)
    if (!order_value(rows_[i].key, type_, value[i])) {
      unordered_ = true;
      value[i] = 0;
    }
  const std::vector<int32_t> order = sorted(value);
  run_start_.push_back(spilled_);
  const int64_t offset = spilled_ * kRunRecord;
  if (offset > INT32_MAX || core::dseek(handle_, static_cast<int32_t>(offset), 0) != offset) return false;
  std::vector<uint8_t> buf(static_cast<size_t>(kRunChunk) * kRunRecord);
  for (size_t i = 0; i < order.size();) {
    size_t n = std::min<size_t>(kRunChunk, order.size() - i);
    for (size_t k = 0; k < n; ++k) {
      const int32_t place = order[i + k];
      put_record(buf.data() + k * kRunRecord, rows_[static_cast<size_t>(place)], place);
    }
    const int bytes = static_cast<int>(n) * kRunRecord;
    if (core::dwrite(handle_, buf.data(), bytes) != bytes) return false;
    i += n;
  }
  spilled_ += static_cast<int64_t>(rows_.size());
  rows_.clear();
  return true;
}

// The build row by row (btaddr) in the order the rows were given: each run
// read back whole and put back in the order of its batch.
void BtBuilder::by_rows(int32_t& root) {
  int32_t r = 0;
  btinit(r);
  if (core::DBSTAT != 0) return;
  std::vector<uint8_t> bytes;
  std::vector<BtRow> batch;
  for (size_t i = 0; i < run_start_.size(); ++i) {
    const int64_t from = run_start_[i], to = i + 1 < run_start_.size() ? run_start_[i + 1] : spilled_;
    if (!read_records(handle_, from, to - from, bytes)) return btbad();
    batch.assign(static_cast<size_t>(to - from), BtRow{});
    for (int64_t k = 0; k < to - from; ++k) {
      int32_t place = 0;
      BtRow row = get_record(bytes.data() + k * kRunRecord, place);
      if (place < 0 || place >= to - from) return btbad();
      batch[static_cast<size_t>(place)] = row;
    }
    for (const BtRow& row : batch) {
      btaddr(row.key, row.address, r, type_);
      if (core::DBSTAT != 0) return;
    }
  }
  root = r;
}

void BtBuilder::finish(int32_t& root) {
  core::DBSTAT = 0;
  root = 0;
  g_full = false;
  if (failed_ || bad_row_) {
    remove_runs();
    btbad();
    return;
  }
  if (handle_ < 0) {
    // One batch or less: the build from memory.
    btbuld(rows_.data(), static_cast<int32_t>(rows_.size()), type_, root);
    rows_ = {};
    return;
  }
  if (!spill()) {
    remove_runs();
    btbad();
    return;
  }
  rows_ = {};
  if (unordered_) {
    by_rows(root);
  } else {
    SortedRuns src(handle_, run_start_, spilled_, type_);
    lay_out(src, root);
  }
  remove_runs();
}

}  // namespace storage
