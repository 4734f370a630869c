// fcbclw and fcbclo: closing a buffered file, for writing (end-of-file byte
// and flush) or plainly.
#include "core/doslayer.h"
#include "macros/bfile.h"

namespace macros {

void fcbclw(Fcb& fcb, int& status) {
  bool ok = putcf(fcb, 26) == 0;
  int pending = fcb.next - 1;
  if (ok && pending > 0) {
    // A zero count would truncate the file, so only a non-empty rest is
    // written.
    int done = fcb.handle < 0 ? -1 : core::dwrite(fcb.handle, fcb.buffer, pending);
    ok = done == pending;
  }
  fcb.next = 1;
  if (fcbclo(fcb) != 0) ok = false;
  status = ok ? 0 : 1;
}

int fcbclo(Fcb& fcb) {
  if (fcb.handle < 0) return -1;
  int rc = core::dclose(fcb.handle);
  fcb.handle = -1;
  fcb.next = 1;
  fcb.bytes = 0;
  return rc == 0 ? 0 : -1;
}

}  // namespace macros
