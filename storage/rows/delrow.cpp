// delrow and keydel: a deleted row keeps its place in the chain with its
// length negated, and leaves every index of its table.
#include "core/dbstat.h"
#include "core/le.h"
#include "core/msgsink.h"
#include "core/pool.h"
#include "storage/catalog/catalog.h"
#include "storage/files/fctl.h"
#include "storage/rows/rowstore.h"
#include "storage/btree/btindex.h"
#include "storage/rows/rowfile.h"

namespace storage {

void keydel(const int16_t* row, int table, int words) {
  if (table < 1 || table > RELTAB.count) return;
  int fc = RELTAB.first_col[table];
  // Each index is updated even after one has failed; the first failure is
  // the one reported (each btrep clears DBSTAT).
  int failed = 0;
  for (int c = fc; c < fc + RELTAB.col_count[table] && c <= kMaxColumns; ++c) {
    if (c < 1 || ATTTAB.root[c] <= 0) continue;
    uint8_t value[2 * kMaxRowDataWords];
    int vlen = rowval(row, words, c, value);
    btrep(bthash(value, c, vlen), 0, ROWWRK.current, c);
    if (failed == 0) failed = core::DBSTAT;
  }
  core::DBSTAT = failed;
}

void delrow(int table, int position) {
  core::DBSTAT = 0;
  int h = position - kRowHeaderBytes / 2;
  int w = 0;
  for (int k = 1; k <= kWindows; ++k) {
    int first = core::BUFTAB.entry[k].first;
    if (first == 0 || F2CTL.start[k] == 0) continue;
    if (h >= first && 2 * (h - first) + kRowHeaderBytes <= F2CTL.length[k]) {
      w = k;
      break;
    }
  }
  if (w == 0 || table < 1 || table > RELTAB.count) {
    core::errmsg(2036);
    core::DBSTAT = core::kDbFileFailed;
    return;
  }
  uint8_t* p = core::blkptr(w) + 2 * (h - core::BUFTAB.entry[w].first);
  RowHeader head = row_header_at(p);
  int len = head.length;
  if (len <= 0) return;  // already deleted or moved
  head.length = static_cast<int16_t>(-len);
  put_row_header(head, p);
  f2mods(0, h, kRowHeaderBytes);
  int words = (len + 1) / 2;
  int room = (F2CTL.length[w] - 2 * (h - core::BUFTAB.entry[w].first) - kRowHeaderBytes) / 2;
  if (words > room) words = room;
  keydel(core::POOL + position, table, words);
  --RELTAB.row_count[table];
}

}  // namespace storage
