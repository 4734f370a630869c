// readb: reads bytes one at a time through a buffered file's buffer,
// refilling it a whole buffer at a time.
#include "core/doslayer.h"
#include "macros/bfile.h"

namespace macros {

void readb(Fcb& fcb, uint8_t* buf, int count, int& status) {
  status = 0;
  for (int i = 0; i < count; ++i) {
    if (fcb.next > fcb.bytes) {
      if (fcb.handle < 0 || fcb.buffer == nullptr || fcb.size <= 0) {
        status = -1;
        return;
      }
      // The file offset of the buffer's first byte moves past what the
      // previous buffer held.
      fcb.offset += fcb.bytes;
      int got = core::dread(fcb.handle, fcb.buffer, fcb.size);
      fcb.next = 1;
      if (got <= 0) {
        fcb.bytes = 0;
        status = -1;
        return;
      }
      fcb.bytes = static_cast<int16_t>(got > fcb.size ? fcb.size : got);
    }
    buf[i] = fcb.buffer[fcb.next - 1];
    ++fcb.next;
  }
}

}  // namespace macros
