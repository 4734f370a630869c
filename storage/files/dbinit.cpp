// dbinit: every engine record back to the state without an open database.
#include <cstring>

#include "core/dbstat.h"
#include "core/shared.h"
#include "storage/catalog/catalog.h"
#include "storage/check/dbdamg.h"
#include "storage/files/dbfile.h"
#include "storage/files/dbstate.h"
#include "storage/files/fctl.h"
#include "storage/files/scramble.h"

namespace storage {

void dbinit() {
  DBSTATE.open_flag = 0;
  DBSTATE.changed = 0;
  DBDAMG = DbDamg{};
  const char* none = core::keyword(53);
  std::memcpy(DBSTATE.owner_pw, none, 8);

  RelTab& r = RELTAB;
  r.count = 0;
  for (int t = 1; t <= kMaxTables; ++t) {
    std::memset(r.name[t], 0, 8);
    std::memcpy(r.read_pw[t], none, 8);
    std::memcpy(r.modify_pw[t], none, 8);
    r.row_len[t] = 0;
    r.col_count[t] = 0;
    r.row_count[t] = 0;
    r.first_row[t] = 0;
    r.last_row[t] = 0;
    r.first_col[t] = 0;
  }
  AttTab& a = ATTTAB;
  a.count = 0;
  for (int c = 1; c <= kMaxColumns; ++c) {
    std::memset(a.name[c], 0, 8);
    a.word_pos[c] = 0;
    a.type[c] = 0;
    a.length[c] = 0;
    a.root[c] = 0;
  }

  F1CTL.handle = -1;
  // A layout flag of the previous database must not shape the next one.
  F1CTL.short_settings = 0;
  F2Ctl& f2 = F2CTL;
  f2.handle = -1;
  f2.end = 0;
  for (int w = 1; w <= kWindows; ++w) {
    f2.start[w] = 0;
    f2.dirty_start[w] = 0;
    f2.length[w] = 0;
    f2.dirty_length[w] = 0;
  }
  F3Ctl& f3 = F3CTL;
  f3.handle = -1;
  f3.size = 0;
  f3.mru = 0;
  f3.slots_used = 0;
  for (int s = 1; s <= kNodeSlots; ++s) {
    f3.slot[s].use = 0;
    f3.slot[s].dirty = 0;
    f3.slot[s].node = 0;
  }
  // The list-allocation position stays: every search reloads it.
}

void reset_dbfile() {
  reset_fctl();
  reset_catalog();
  reset_scrkey();
}

}  // namespace storage
