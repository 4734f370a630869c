// dokeys: builds the indexes a table still has pending (root -1), each as a
// new tree over the table's row chain: the keys of every pending index are
// collected in one walk of the chain, then each tree is built from its keys
// in one pass (storage::BtBuilder, in memory of a fixed size).  A tree that
// would pass the index file's node ceiling is told to a caller that asks
// (a table change then writes the database anew).
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "core/dbstat.h"
#include "core/pool.h"
#include "core/text.h"
#include "define/change/chgtab.h"
#include "host/terminal/video.h"
#include "storage/catalog/catalog.h"
#include "storage/rows/rowstore.h"
#include "ui/messages/message.h"
#include "ui/screen/screen.h"
#include "values/types.h"
#include "storage/btree/btindex.h"

namespace define {

namespace {

constexpr int kIndexWindow = 1;
// Rows one index can list at most: each row takes an entry or a list item
// of its own, in at most 65,535 nodes.
constexpr int64_t kMaxIndexRows = int64_t{storage::kBtMaxNode} * storage::kBtItems;
// Keys held at a time: the pending indexes are built in groups whose
// builders together hold at most this many (each holds a batch at most).
constexpr int64_t kMaxHeldKeys = int64_t{1} << 20;

// Hands, in one walk of table t's chain (held against the catalog,
// chnnxt), the key and address of every row to the builder of each catalog
// column of `columns`.  0; -1 after 350 or 268; 1 when the chain has more
// rows than an index can list; 2 when a builder cannot take a row (its run
// file cannot be written).
int collect_keys(int t, const std::vector<int>& columns, std::vector<std::unique_ptr<storage::BtBuilder>>& rows) {
  static uint8_t value[2 * kRowWords];
  storage::ChnWlk walk;
  storage::chnbeg(walk, kIndexWindow, t);
  int64_t taken = 0;
  for (;;) {
    int position = 0, words = 0;
    int got = storage::chnnxt(walk, position, words);
    if (got == 0) return 0;
    if (got < 0) {
      if (got == -2) ui::errmsg(268);
      return -1;
    }
    int32_t address = storage::ROWWRK.current;
    const int16_t* row = core::POOL + position;
    int n = std::min(words, kRowWords);
    if (++taken > kMaxIndexRows) return 1;
    for (size_t k = 0; k < columns.size(); ++k) {
      int c = columns[k];
      int len = storage::rowval(row, n, c, value);
      if (!rows[k]->add(storage::bthash(value, c, len), address)) return 2;
    }
  }
}

void show_building(const char name[8]) {
  ui::apxclr(6, 6);
  ui::setcur(6, 1);
  ui::msgvar_text(0, name, core::lenb(name, 8), 267);
  ui::msgshw(267);
  host::present();  // no key is read while the index is built
}

}  // namespace

bool dokeys(int t, bool* full) {
  if (full != nullptr) *full = false;
  const storage::RelTab& r = storage::RELTAB;
  storage::AttTab& a = storage::ATTTAB;
  int first = r.first_col[t], count = r.col_count[t];
  std::vector<int> pending;
  for (int c = first; c < first + count; ++c)
    if (a.root[c] == -1) pending.push_back(c);
  const int64_t expected = std::clamp<int64_t>(r.row_count[t], 1, kMaxIndexRows);
  const int32_t batch = storage::bt_batch();
  const size_t group = static_cast<size_t>(std::max<int64_t>(1, kMaxHeldKeys / std::min<int64_t>(expected, batch)));
  bool failed = false;
  for (size_t from = 0; from < pending.size() && !failed; from += group) {
    std::vector<int> columns(pending.begin() + static_cast<std::ptrdiff_t>(from),
                             pending.begin() + static_cast<std::ptrdiff_t>(std::min(from + group, pending.size())));
    std::vector<std::unique_ptr<storage::BtBuilder>> rows;
    for (size_t k = 0; k < columns.size(); ++k)
      rows.push_back(std::make_unique<storage::BtBuilder>(std::abs(a.type[columns[k]]), static_cast<int>(k), batch));
    if (r.first_row[t] != 0) {
      // The walk is the long part: 267 shows while it runs.
      show_building(a.name[columns[0]]);
      int rc = collect_keys(t, columns, rows);
      if (rc > 0) ui::errmsg(269);
      if (rc != 0) break;
    }
    for (size_t k = 0; k < columns.size(); ++k) {
      int c = columns[k];
      show_building(a.name[c]);
      int32_t root = 0;
      rows[k]->finish(root);
      rows[k].reset();
      if (core::DBSTAT != 0 || root <= 0) {
        // The index file's ceiling, for a caller that can write the
        // database anew instead: the pending indexes stay pending.
        if (full != nullptr && storage::btfull()) {
          *full = true;
          return false;
        }
        ui::errmsg(269);
        failed = true;
        break;
      }
      a.root[c] = root;
    }
  }
  // An index that could not be built completely is no index.
  bool all = true;
  for (int c = first; c < first + count; ++c) {
    if (a.root[c] == -1) {
      a.root[c] = 0;
      all = false;
    }
  }
  return all;
}

}  // namespace define
