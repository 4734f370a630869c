// addrow: appends a row at the end of the row file and links it after the
// chain's last row.  The data is copied first, so a buffer inside the pool
// may move while the window is made ready.
#include <cassert>
#include <cstdint>
#include <cstring>

#include "core/dbstat.h"
#include "core/le.h"
#include "core/msgsink.h"
#include "core/pool.h"
#include "storage/files/fctl.h"
#include "storage/rows/rowstore.h"
#include "storage/rows/rowfile.h"

namespace storage {

void addrow(int window, int32_t& last, const int16_t* data, int words) {
  core::DBSTAT = 0;
  if (words < 1 || words > kMaxRowDataWords) {
    core::errmsg(2036);  // a row of no words would read as moved
    core::DBSTAT = core::kDbFileFailed;
    return;
  }
  int bytes = 2 * words;
  // Row addresses are 32-bit: an append that would take the file past
  // 2^31 - 1 bytes is refused (the caller says so), never wrapped.
  if (F2CTL.end > INT32_MAX - (bytes + kRowHeaderBytes)) {
    core::DBSTAT = core::kDbFileFailed;
    return;
  }
  uint8_t copy[2 * kMaxRowDataWords];
  std::memcpy(copy, data, static_cast<size_t>(bytes));
  int32_t fresh = F2CTL.end + 1;
  // Every walk's loop guard relies on this: a chain runs forward.
  assert(last >= 0 && fresh > last);

  if (last != 0) {
    int off = locrow(window, last, 0);
    if (core::DBSTAT != 0) return;
    set_row_next(core::blkptr(window) + 2 * off, fresh);
    f2mods(window, core::blkloc(window) + off, 0);
    if (core::DBSTAT != 0) return;
  }
  int off = locrow(window, fresh, bytes + kRowHeaderBytes);
  if (core::DBSTAT != 0) {
    // The new row is not there: the chain must end at `last` again, not
    // point past the end of the file.  The window still holds `last` (a
    // failed write-back keeps it).
    if (last != 0) {
      int back = locrow(window, last, 0);
      if (core::DBSTAT == 0) {
        set_row_next(core::blkptr(window) + 2 * back, 0);
        f2mods(window, core::blkloc(window) + back, 0);
      }
    }
    core::DBSTAT = core::kDbFileFailed;
    return;
  }
  uint8_t* p = core::blkptr(window) + 2 * off;
  put_row_header(RowHeader{0, last, static_cast<int16_t>(bytes)}, p);
  std::memcpy(p + kRowHeaderBytes, copy, static_cast<size_t>(bytes));
  f2mods(window, core::blkloc(window) + off, 0);
  // The row is in the window and linked: it is part of the file from now
  // on even when writing an older range back just failed.
  F2CTL.end += bytes + kRowHeaderBytes;
  last = fresh;
}

}  // namespace storage
