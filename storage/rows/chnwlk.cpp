// The walks of a row chain (rowstore.h): rwbeg and rwnext, the walk every
// reader shares, and chnbeg and chnnxt, the walk a copying change makes,
// holding each row against the catalog.  A sound chain runs forward
// through the file, so both walks always end.
#include <algorithm>
#include <cassert>

#include "core/dbstat.h"
#include "core/doslayer.h"
#include "core/pool.h"
#include "storage/catalog/catalog.h"
#include "storage/check/dbchk.h"
#include "storage/check/dbdamg.h"
#include "storage/files/fctl.h"
#include "storage/rows/rowstore.h"
#include "storage/rows/rowfile.h"

namespace storage {

namespace {

int damaged() {
  dbdset();
  core::DBSTAT = core::kDbFileFailed;
  return -1;
}

// The row at `a` that could not be read whole: damage when its header says
// it runs past the end, or the row file is shorter than the catalog says
// (cut short by another program); else a failing file.
int unreadable(int window, int32_t a, int32_t end) {
  int off = locrow(window, a, kRowHeaderBytes);
  if (core::DBSTAT == 0 && rowout(row_header_at(core::blkptr(window) + 2 * off), a, end)) return damaged();
  int32_t size = core::dseek(F2CTL.handle, 0, 2);
  core::DBSTAT = core::kDbFileFailed;
  if (size >= 0 && size < F2CTL.end) return damaged();
  return -2;
}

}  // namespace

bool rowout(const RowHeader& h, int32_t a, int32_t end) {
  const int len = h.length;
  const int body = len > 0 ? len : (len < 0 ? -len : 4);
  return body > 2 * kMaxRowDataWords || static_cast<int64_t>(a) + kRowHeaderBytes + body - 1 > end;
}

void rwbeg(RowWalk& w, int window, int table) {
  rwfrom(w, window, table >= 1 && table <= RELTAB.count ? RELTAB.first_row[table] : 0);
}

void rwfrom(RowWalk& w, int window, int32_t address) {
  w = RowWalk{};
  w.window = window;
  w.next = address;
}

int rwnext(RowWalk& w, int& position, int& words) {
  // getrow gives no row for a start past the end of the file: the chain
  // ends there.
  if (w.next > F2CTL.end) w.next = 0;
  ROWWRK.current = w.next;
  getrow(w.window, w.next, position, words);
  if (core::DBSTAT == -1) return 0;
  if (core::DBSTAT != 0) {
    w.next = 0;
    return -1;
  }
  w.address = ROWWRK.current;
  assert(w.address >= 1 && w.address <= F2CTL.end);
  w.bytes = row_header_at(reinterpret_cast<const uint8_t*>(core::POOL + position) - kRowHeaderBytes).length;
  return 1;
}

int32_t rowend() { return F2CTL.end; }

void chnbeg(ChnWlk& w, int window, int table) {
  w.window = window;
  w.table = table;
  w.next = 0;
  w.prev = 0;
  w.rows = 0;
  w.extent = 0;
  w.vartexts = 0;
  w.end = F2CTL.end;
  if (table < 1 || table > RELTAB.count) return;
  w.next = RELTAB.first_row[table];
  RowLay lay = rowlay(table);
  w.extent = lay.extent;
  for (int pos : lay.vartext)
    if (w.vartexts < static_cast<int>(std::size(w.vartext))) w.vartext[w.vartexts++] = pos;
}

int chnnxt(ChnWlk& w, int& position, int& words) {
  core::DBSTAT = 0;
  const int t = w.table;
  if (t < 1 || t > RELTAB.count) return damaged();
  const int64_t count = RELTAB.row_count[t];
  for (;;) {
    const int32_t a = w.next;
    if (a == 0) {
      if (w.prev != RELTAB.last_row[t] || w.rows != count) return damaged();
      core::DBSTAT = -1;
      return 0;
    }
    if (!chnfwd(a, w.prev, w.end) || (a & 1) == 0 || static_cast<int64_t>(a) + kRowHeaderBytes - 1 > w.end)
      return damaged();
    int off = locrow(w.window, a, 0);
    if (core::DBSTAT != 0) return unreadable(w.window, a, w.end);
    const uint8_t* p = core::blkptr(w.window) + 2 * off;
    const RowHeader h = row_header_at(p);
    const int len = h.length;
    if (h.prev != w.prev || rowout(h, a, w.end)) return damaged();
    w.prev = a;
    w.next = h.next;
    if (len <= 0) continue;  // deleted, or moved to a later copy
    words = len / 2;
    const uint8_t* d = p + kRowHeaderBytes;
    if (len % 2 != 0 || words < w.extent || ++w.rows > count) return damaged();
    for (int i = 0; i < w.vartexts; ++i)
      if (!vtfits(d, words, w.vartext[i])) return damaged();
    position = core::blkloc(w.window) + off + kRowHeaderBytes / 2;
    ROWWRK.current = a;
    return 1;
  }
}

int chnchk(int window, int table) {
  ChnWlk w;
  chnbeg(w, window, table);
  int got = 1;
  while (got == 1) {
    int position = 0, words = 0;
    got = chnnxt(w, position, words);
  }
  if (got == 0) core::DBSTAT = 0;
  return got;
}

}  // namespace storage
