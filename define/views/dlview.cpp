// dlview: deletes the stored view storedName: its rows in both view tables
// and its catalog entry with its columns.  Every catalog number the view
// work area holds is then found again by name.
#include <cstdint>

#include "define/views/views.h"
#include "core/chrtab.h"
#include "storage/catalog/catalog.h"
#include "storage/files/dbstate.h"
#include "storage/rows/rowstore.h"
#include "storage/systables/sysrows.h"
#include "storage/systables/systab.h"

namespace define {

// Deletes the rows of view `name` with an address up to `limit`.
bool dlview_upto(const char name[8], int32_t limit) {
  bool ok = true;
  for (int t : {VIEWST.defTableNo, VIEWST.condTableNo}) {
    if (t == 0) continue;
    int n = storage::sysdel(1, t, [&](const uint8_t* row, int bytes) {
      return bytes >= storage::kViewNameBytes && core::streq(storage::vdget(row, bytes).view, name, 8) &&
             storage::ROWWRK.current <= limit;
    });
    ok = ok && n >= 0;
  }
  return ok;
}

// Removes the catalog entry of view `name` that is not entry `keep`.
void dlview_entry(const char name[8], int keep) {
  const storage::RelTab& r = storage::RELTAB;
  for (int t = 1; t <= r.count && t <= storage::kMaxTables; ++t)
    if (t != keep && r.row_count[t] == -1 && core::streq(r.name[t], name, 8)) {
      storage::catdel(t);
      break;
    }
  storage::DBSTATE.changed = 1;
  vwrenum();
}

void dlview() {
  (void)dlview_upto(VIEWST.storedName, INT32_MAX);
  dlview_entry(VIEWST.storedName, 0);
  VIEWST.viewNo = 0;
}

}  // namespace define
