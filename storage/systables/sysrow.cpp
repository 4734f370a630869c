// sysadd, sysdel, sysmrk and sysund: rows of a system table with the
// catalog's chain bookkeeping kept in step.
#include <cstring>

#include "core/dbstat.h"
#include "core/le.h"
#include "core/pool.h"
#include "storage/catalog/catalog.h"
#include "storage/files/dbstate.h"
#include "storage/files/fctl.h"
#include "storage/rows/rowstore.h"
#include "storage/systables/systab.h"
#include "storage/rows/rowfile.h"

namespace storage {

namespace {

bool valid_table(int t) { return t >= 1 && t <= RELTAB.count; }

// Deletes the live rows of table t from `address` on that `match` accepts
// (rows at or below `after` are left alone).  The rows deleted, or -1.
int delete_from(int w, int t, int32_t address, int32_t after, const SysMatch& match) {
  int deleted = 0;
  RowWalk walk;
  rwfrom(walk, w, address);
  for (;;) {
    int position = 0, words = 0;
    const int got = rwnext(walk, position, words);
    if (got == 0) {
      core::DBSTAT = 0;
      return deleted;
    }
    if (got < 0) return -1;
    if (walk.address <= after) continue;
    const uint8_t* row = reinterpret_cast<const uint8_t*>(core::POOL + position);
    if (match && !match(row, walk.bytes)) continue;
    delrow(t, position);
    if (core::DBSTAT != 0) return -1;
    ++deleted;
    DBSTATE.changed = 1;
  }
}

}  // namespace

int sysadd(int w, int t, const int16_t* data, int words) {
  core::DBSTAT = 0;
  if (!valid_table(t)) {
    core::DBSTAT = core::kDbFileFailed;
    return core::DBSTAT;
  }
  int32_t last = RELTAB.last_row[t];
  addrow(w, last, data, words);
  // A row that made it into the chain is counted even when writing an
  // older range back failed, so taking it back (sysund) finds it.
  if (core::DBSTAT != 0 && last == RELTAB.last_row[t]) return core::DBSTAT;
  const int status = core::DBSTAT;
  RELTAB.last_row[t] = last;
  if (RELTAB.first_row[t] == 0) RELTAB.first_row[t] = last;
  ++RELTAB.row_count[t];
  DBSTATE.changed = 1;
  core::DBSTAT = status;
  return status;
}

int sysdel(int w, int t, const SysMatch& match) {
  core::DBSTAT = 0;
  if (!valid_table(t)) {
    core::DBSTAT = core::kDbFileFailed;
    return -1;
  }
  return delete_from(w, t, RELTAB.first_row[t], 0, match);
}

SysMark sysmrk(int t) {
  SysMark m;
  if (!valid_table(t)) return m;
  m.table = t;
  m.first_row = RELTAB.first_row[t];
  m.last_row = RELTAB.last_row[t];
  m.file_end = F2CTL.end;
  return m;
}

int sysund(int w, const SysMark& mark) {
  core::DBSTAT = 0;
  int t = mark.table;
  if (!valid_table(t)) {
    core::DBSTAT = core::kDbFileFailed;
    return core::DBSTAT;
  }
  // Appended rows follow the marked last row (or start the chain).  A
  // failed append may have linked its row to the marked last row without
  // the catalog following, so that link is looked at in every case.
  int32_t start = RELTAB.last_row[t] == mark.last_row ? 0 : RELTAB.first_row[t];
  if (mark.last_row != 0) {
    int off = locrow(w, mark.last_row, 0);
    if (core::DBSTAT != 0) return core::DBSTAT;
    start = row_header_at(core::blkptr(w) + 2 * off).next;
  }
  if (start == 0) return 0;  // nothing appended
  // A link past the end of the file leads to a row that was never
  // written: there is nothing to delete, only the link to end.  When
  // deleting fails, the chain still ends at the marked row.
  int status = 0;
  if (start <= F2CTL.end && delete_from(w, t, start, mark.file_end, nullptr) < 0) status = core::DBSTAT;
  // The chain ends at the marked row again.
  if (mark.last_row != 0) {
    int off = locrow(w, mark.last_row, 0);
    if (core::DBSTAT != 0) return core::DBSTAT;
    set_row_next(core::blkptr(w) + 2 * off, 0);
    f2mods(w, core::blkloc(w) + off, 0);
    if (core::DBSTAT != 0) return core::DBSTAT;
  }
  RELTAB.first_row[t] = mark.last_row == 0 ? 0 : mark.first_row;
  RELTAB.last_row[t] = mark.last_row;
  DBSTATE.changed = 1;
  core::DBSTAT = status;
  return status;
}

}  // namespace storage
