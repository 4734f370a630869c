// putrow: rewrites a row that a window holds.  New data that fits the row's
// stored length is copied over it in place (the row keeps its length);
// longer data moves the row: a copy is appended at the end of the table's
// chain, the old row becomes "moved" (length 0, data naming the copy), and
// the table's indexes are pointed at the copy.
#include <cassert>
#include <cstring>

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

int putrow(int table, int position, const int16_t* data, int words) {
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
  if (w == 0 || table < 1 || table > RELTAB.count || words < 1 || words > kMaxRowDataWords) {
    core::errmsg(2036);  // not a row held in a window: nothing was written
    core::DBSTAT = core::kDbFileFailed;
    return -1;
  }
  int first = core::BUFTAB.entry[w].first;
  int32_t old = F2CTL.start[w] + 2 * (h - first);
  uint8_t* p = core::blkptr(w) + 2 * (h - first);
  int len = row_header_at(p).length;

  if (len >= 2 * words && 2 * (h - first) + kRowHeaderBytes + len <= F2CTL.length[w]) {
    std::memmove(p + kRowHeaderBytes, data, static_cast<size_t>(2 * words));  // data may be the row itself
    f2mods(w, h, len + kRowHeaderBytes);
    return 0;
  }

  // Move.  The copy gets the table's reserved length (never fewer words
  // than given); words the caller did not give read as zero, for the
  // reserve as well as in the copy.
  int16_t copy[kMaxRowDataWords] = {};
  std::memcpy(copy, data, static_cast<size_t>(2 * words));
  int n = lenrow(table, copy, 1);
  if (n < words) n = words;
  if (n > kMaxRowDataWords) n = kMaxRowDataWords;
  addrow(w, RELTAB.last_row[table], copy, n);
  if (core::DBSTAT != 0) return 1;
  int32_t fresh = RELTAB.last_row[table];
  assert(fresh > old);  // appended past every stored row

  int off = locrow(w, old, 0);
  if (core::DBSTAT != 0) return 1;
  p = core::blkptr(w) + 2 * off;
  // The copy's address goes in the first four data bytes; a row with fewer
  // (only a damaged file has one) is marked moved without it, so the next
  // row's header is not overwritten.
  RowHeader mark = row_header_at(p);
  int room = mark.length;
  mark.length = 0;
  if (room >= 4) {
    encode_moved_row(mark, fresh, MovedRowImage(p, kMovedRowBytes));
    f2mods(w, core::blkloc(w) + off, kMovedRowBytes);
  } else {
    put_row_header(mark, p);
    f2mods(w, core::blkloc(w) + off, kRowHeaderBytes);
  }

  int fc = RELTAB.first_col[table];
  // Every index follows the copy even after one has failed; the first
  // failure is the one reported (each btrep clears DBSTAT).
  int failed = 0;
  for (int c = fc; c < fc + RELTAB.col_count[table] && c <= kMaxColumns; ++c) {
    if (c < 1 || ATTTAB.root[c] <= 0) continue;
    uint8_t value[2 * kMaxRowDataWords];
    int vlen = rowval(copy, n, c, value);
    int32_t key = bthash(value, c, vlen);
    btrep(key, fresh, old, c);
    if (failed == 0) failed = core::DBSTAT;
  }
  core::DBSTAT = failed;
  return 1;
}

}  // namespace storage
