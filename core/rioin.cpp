// rioin and rioout: fixed-length record transfer by record number.
#include "core/doslayer.h"

namespace core {

namespace {

// Record numbers are unsigned 16-bit (so -1 is record 65535); 0 counts as 1.
bool seek_record(int handle, int recno, int reclen) {
  if (reclen <= 0) return false;  // a zero count would truncate the file
  uint32_t n = static_cast<uint16_t>(recno);
  if (n == 0) n = 1;
  int32_t pos = static_cast<int32_t>((n - 1) * static_cast<uint32_t>(reclen));
  return dseek(handle, pos, 0) == pos;
}

}  // namespace

void rioin(int handle, int recno, void* buf, int reclen, int& status) {
  status = -1;
  if (!seek_record(handle, recno, reclen)) return;
  if (dread(handle, buf, reclen) == reclen) status = 0;
}

void rioout(int handle, int recno, const void* buf, int reclen, int& status) {
  status = -1;
  if (!seek_record(handle, recno, reclen)) return;
  if (dwrite(handle, buf, reclen) == reclen) status = 0;
}

}  // namespace core
