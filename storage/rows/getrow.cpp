// getrow: reads the next live row of a chain, skipping deleted and moved
// rows.  A link past the end of the file or back to an earlier row, or a
// run of skipped rows longer than the file can hold, is a damaged chain
// (2036, DBSTAT 2000).
#include "core/dbstat.h"
#include "core/le.h"
#include "core/msgsink.h"
#include "core/pool.h"
#include "storage/files/fctl.h"
#include "storage/rows/rowstore.h"
#include "storage/rows/rowfile.h"

namespace storage {

void getrow(int window, int32_t& address, int& position, int& words) {
  core::DBSTAT = 0;
  // Each row takes at least its 10-byte header, so a walk never meets more
  // rows than this.
  int64_t limit = F2CTL.end / kRowHeaderBytes + 1;
  for (int64_t steps = 0;; ++steps) {
    if (address == 0) {
      words = 0;
      core::DBSTAT = -1;
      return;
    }
    if (address > F2CTL.end) {
      address = 0;  // the next call reports the end
      return;
    }
    if (steps > limit) {
      core::errmsg(2036);
      core::DBSTAT = core::kDbFileFailed;
      address = 0;
      return;
    }
    int off = locrow(window, address, 0);
    if (core::DBSTAT != 0) {
      core::DBSTAT = core::kDbFileFailed;
      return;
    }
    const RowHeader h = row_header_at(core::blkptr(window) + 2 * off);
    const int32_t next = h.next;
    const int len = h.length;
    // A link back (a cycle) or past the end is damage.
    if (!chnfwd(next, address, F2CTL.end)) {
      core::errmsg(2036);
      core::DBSTAT = core::kDbFileFailed;
      address = 0;
      return;
    }
    address = next;
    if (len <= 0) {
      ROWWRK.current = next;
      continue;
    }
    position = core::blkloc(window) + off + kRowHeaderBytes / 2;
    words = (len + 1) / 2;
    return;
  }
}

}  // namespace storage
