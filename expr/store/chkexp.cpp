// chkexp: the check of one computed column's stored expression, for the
// database check: its COMPCOLS row passes expget's checks of counts, places
// and indexes, its names are found again in the table (columns with their
// current types, or global variables), it passes the type check, and the
// type check gives the result type the row records.
#include "expr/store/chkexp.h"

#include <string>

#include "expr/store/compcols.h"
#include "expr/parse/exppar.h"
#include "expr/store/expwrk.h"
#include "storage/catalog/catalog.h"

namespace expr {

std::string chkexp(int table, int column, const uint8_t* row, int bytes) {
  if (exprow(row, bytes) != 0) return "its row in COMPCOLS is damaged (counts, places or indexes out of bounds)";
  int stored = EXPWRK.type;
  int status = 0;
  expget(1, storage::ATTTAB.name[column], storage::RELTAB.name[table], status);
  if (status != 0) return "its expression names a column or variable that the table no longer has";
  int type = expchk(status);
  if (status != 0 || type == 0) return "its expression does not pass the type check";
  if (type != stored)
    return "its row in COMPCOLS records the result type " + std::to_string(stored) + ", the type check gives " +
           std::to_string(type);
  return "";
}

}  // namespace expr
