// cadloc and cadrmr: finding a table by name, and deleting the COMPCOLS
// rows of a table.
#include "core/chrtab.h"
#include "core/text.h"
#include "expr/store/compcols.h"
#include "expr/parse/exprmsg.h"
#include "storage/catalog/catalog.h"
#include "storage/rows/rowstore.h"
#include "storage/systables/sysrows.h"
#include "storage/systables/systab.h"

namespace expr {

int cadloc(const char name[8]) {
  using storage::RELTAB;
  int index = 0;
  if (RELTAB.count < 1 || storage::ifind(&RELTAB.name[1], RELTAB.count, name, 8, index) == 0) return 0;
  storage::ROWWRK.current = RELTAB.first_row[index];
  return index;
}

void cadrmr(int w, const char table[8]) {
  char cc[8];
  core::setfield(cc, 8, "COMPCOLS");
  const int t = cadloc(cc);
  if (t == 0) return;
  const int gone = storage::sysdel(w, t, [&](const uint8_t* row, int bytes) {
    return bytes >= storage::kCompColsTableBytes && core::streq(storage::ccget(row, bytes).table, table, 8);
  });
  if (gone < 0) experr(2036);
}

}  // namespace expr
