// opnchk, dbdmsg and dbdset: the consistency check of an open, and the
// read-only state of a database that failed it.
#include <string>
#include <vector>

#include "core/dbstat.h"
#include "core/doslayer.h"
#include "core/msgsink.h"
#include "core/reset.h"
#include "storage/dbchk.h"
#include "storage/dbdamg.h"
#include "storage/dbstate.h"
#include "storage/fctl.h"

namespace storage {

DbDamg DBDAMG;

namespace {

// Length of an open file, the position left at its start; -1 when it
// cannot be found.
int64_t length_of(int handle) {
  if (handle < 0) return 0;
  int32_t size = dseek(handle, 0, 2);
  if (size < 0 || dseek(handle, 0, 0) != 0) return -1;
  return size;
}

void reset_dbdamg() { DBDAMG = DbDamg{}; }

}  // namespace

bool opnchk() {
  DBDAMG = DbDamg{};
  std::vector<uint8_t> catalog;
  int64_t rows = length_of(F2CTL.handle), index = length_of(F3CTL.handle);
  if (rows < 0 || index < 0 || !chkred(F1CTL.handle, catalog) || dseek(F1CTL.handle, 0, 0) != 0) {
    DBSTAT = kDbFileFailed;
    return false;
  }
  ChkRpt r;
  std::string why;
  bool usable = chkcat(catalog, rows, index, r, why);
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
