// read_handover: restores the colours, the database name, the database
// state and the macro table from the hand-over file a calling program left.
#include <cstring>

#include "core/doslayer.h"
#include "define/session/definition.h"
#include "host/dos/dos.h"
#include "macros/macro.h"
#include "shell/globals.h"
#include "shell/handover.h"
#include "storage/files/dbstate.h"

namespace shell {

namespace {

constexpr int kDbStateReadBytes = 58;

// Reads record `rec` (at most `size` bytes) into buf; the byte count read,
// or -1 on failure.
int read_record(int handle, const HandoverHeader& hdr, int rec, uint8_t* buf, int size) {
  int32_t offset = hdr.offset[rec - 1];
  int len = hdr.length[rec - 1];
  if (len < 0 || offset < 0) return -1;
  int want = len < size ? len : size;
  if (want == 0) return 0;
  if (core::dseek(handle, offset, 0) != offset) return -1;
  if (core::dread(handle, buf, want) != want) return -1;
  return want;
}

std::span<const uint8_t> first(const uint8_t* buf, int n) { return {buf, static_cast<size_t>(n)}; }

bool read_all(int handle) {
  uint8_t image[kHandoverHeaderBytes];
  if (core::dread(handle, image, kHandoverHeaderBytes) != kHandoverHeaderBytes) return false;
  const HandoverHeader hdr = decode_handover_header(image);
  if (hdr.magic != kHandoverMagic) return false;
  uint8_t buf[macros::kMacTabBytes];
  int n = read_record(handle, hdr, 18, buf, core::kColorsHandoverBytes);
  if (n < 0) return false;
  decode_colors(first(buf, n));
  n = read_record(handle, hdr, 2, buf, storage::kDbPathBytes);
  if (n < 0) return false;
  storage::decode_dbpath(first(buf, n));
  n = read_record(handle, hdr, 3, buf, kDbStateReadBytes);
  if (n < 0) return false;
  storage::decode_dbstate(first(buf, n));
  n = read_record(handle, hdr, 19, buf, macros::kMacTabBytes);
  if (n < 0) return false;
  if (n > 0) macros::decode_mactab(first(buf, n));
  return true;
}

}  // namespace

void read_handover() {
  if ((HANDOV.flags & 1) == 0) return;
  HANDOV.file[sizeof HANDOV.file - 1] = '\0';
  int handle = core::dopen(HANDOV.file, host::kAccessRead | host::kShareDenyWrite);
  if (handle < 0) {
    HANDOV.flags = 0;
    return;
  }
  if (!read_all(handle)) HANDOV.flags = 0;
  (void)core::dclose(handle);
  // The caller's open flag names a database to work on; no file of it is
  // open in this process.  Its name is DBPATH up to the digit.
  storage::DbState& s = storage::DBSTATE;
  int name_len = storage::DBPATH.digit_pos - 1;
  define::CALLDB = (HANDOV.flags != 0 && (s.open_flag & 1) != 0 && name_len >= 1 && name_len <= 79) ? 1 : 0;
  s.open_flag = static_cast<int16_t>(s.open_flag & ~1);
}

}  // namespace shell
