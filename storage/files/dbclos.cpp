// dbclos: flushes and closes the open database, if any.
#include "core/dbstat.h"
#include "core/pool.h"
#include "storage/commit/dbcomt.h"
#include "storage/files/dbfile.h"
#include "storage/files/dbfiles.h"
#include "storage/files/dbstate.h"
#include "storage/files/fctl.h"

namespace storage {

void dbclos() {
  if (DBSTATE.open_flag & 1) {
    // A change that has not committed is abandoned, never half written.
    abandon_change();
    dbflsh(1);
    // Close failures are not reported here; every handle ends at -1.
    (void)close_handle(F2CTL.handle);
    (void)close_handle(F3CTL.handle);
    (void)close_handle(F1CTL.handle);
    DBSTATE.open_flag = 0;
  }
  DBFLAG.multi_user = 0;
  DBFLAG.locks = 0;
  core::DBSTAT = 0;
}

}  // namespace storage
