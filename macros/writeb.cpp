// writeb and putcf: writing through a buffered file's buffer.  A full
// buffer is written whole before the next byte goes in.
#include "core/doslayer.h"
#include "macros/bfile.h"

namespace macros {

int putcf(Fcb& fcb, uint8_t byte) {
  if (fcb.buffer == nullptr || fcb.size <= 0) return 1;
  if (fcb.next > fcb.size || fcb.next < 1) {
    int done = fcb.handle < 0 ? -1 : core::dwrite(fcb.handle, fcb.buffer, fcb.size);
    const bool whole = done == fcb.size;
    fcb.offset += fcb.size;
    // Back to the start of the buffer even after a failure, so nothing is
    // ever stored past its end; the byte that could not follow is dropped.
    fcb.next = 1;
    if (!whole) return 1;
  }
  fcb.buffer[fcb.next - 1] = byte;
  ++fcb.next;
  return 0;
}

void writeb(Fcb& fcb, const uint8_t* buf, int count, int& status) {
  status = 0;
  for (int i = 0; i < count; ++i) {
    if (putcf(fcb, buf[i]) != 0) {
      status = kBfWriteFailed;
      return;
    }
  }
}

}  // namespace macros
