// cadloc and cadrmr: finding a table by name, and deleting the COMPCOLS
// rows of a table.
#include "core/chrtab.h"
#include "core/text.h"
#include "expr/compcols.h"
#include "expr/exprmsg.h"
#include "storage/catalog.h"
#include "storage/rowstore.h"
#include "storage/sysrows.h"
#include "storage/systab.h"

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
  values::setfield(cc, 8, "COMPCOLS");
  const int t = cadloc(cc);
  if (t == 0) return;
  const int gone = storage::sysdel(w, t, [&](const uint8_t* row, int bytes) {
    return bytes >= storage::kCompColsTableBytes && ui::streq(storage::ccget(row, bytes).table, table, 8);
  });
  if (gone < 0) experr(2036);
}

}  // namespace expr
