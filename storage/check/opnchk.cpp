// opnchk, dbdmsg and dbdset: the consistency check of an open, and the
// read-only state of a database that failed it.
#include <string>
#include <vector>

#include "core/dbstat.h"
#include "core/doslayer.h"
#include "core/msgsink.h"
#include "core/reset_registry.h"
#include "storage/catalog/catalog.h"
#include "storage/check/dbchk.h"
#include "storage/check/dbdamg.h"
#include "storage/files/dbstate.h"
#include "storage/files/fctl.h"
#include "storage/rows/rowstore.h"
#include "storage/rows/rowfile.h"

namespace storage {

DbDamg DBDAMG;

namespace {

// Length of an open file, the position left at its start; -1 when it
// cannot be found.
int64_t length_of(int handle) {
  if (handle < 0) return 0;
  int32_t size = core::dseek(handle, 0, 2);
  if (size < 0 || core::dseek(handle, 0, 0) != 0) return -1;
  return size;
}

void reset_dbdamg() { DBDAMG = DbDamg{}; }

// Every table's last row lies whole before the row-file end (after chkcat,
// which placed the end in F2CTL).  A chain runs forward through the file,
// so no row of a chain whose last row fits lies past the end, where a
// change appends.
void last_rows(ChkRpt& r) {
  for (int t = 1; t <= RELTAB.count; ++t) {
    const int32_t a = RELTAB.last_row[t];
    if (a < 1 || (a & 1) == 0 || a > F2CTL.end) continue;  // chkcat told it
    uint8_t head[kRowHeaderBytes];
    bool whole = static_cast<int64_t>(a) + kRowHeaderBytes - 1 <= F2CTL.end &&
                 readf2(F2CTL.handle, a, head, kRowHeaderBytes) == kRowHeaderBytes;
    if (!whole || rowout(row_header_at(head), a, F2CTL.end)) r.add("table " + chkname(RELTAB.name[t]) + ": row " + std::to_string(a) + " runs past the end of the row file");
  }
}

}  // namespace

bool opnchk() {
  DBDAMG = DbDamg{};
  std::vector<uint8_t> catalog;
  int64_t rows = length_of(F2CTL.handle), index = length_of(F3CTL.handle);
  if (rows < 0 || index < 0 || !chkred(F1CTL.handle, catalog) || core::dseek(F1CTL.handle, 0, 0) != 0) {
    core::DBSTAT = core::kDbFileFailed;
    return false;
  }
  ChkRpt r;
  std::string why;
  bool usable = chkcat(catalog, rows, index, r, why);
  if (usable && r.catalog_read) last_rows(r);
  DBDAMG.problems = usable ? r.problem_count : r.problem_count + 1;
  DBDAMG.damaged = DBDAMG.problems > 0 ? 1 : 0;
  return true;
}

void dbdmsg() {
  // The name as --check takes it: the path up to the file digit.
  int n = DBPATH.digit_pos - 1;
  if (n < 0 || n > 79) n = 0;
  core::msgvar_text(0, DBPATH.path, n, 350);
  core::errmsg(350);
}

void dbdset() {
  if (DBDAMG.damaged != 0) return;
  DBDAMG.damaged = 1;
  dbdmsg();
}

namespace {
const bool kResetRegistered = core::register_reset(core::Layer::kStorage, "dbdamg", reset_dbdamg);
}  // namespace

}  // namespace storage
