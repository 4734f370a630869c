// readf2 and writf2: transfers at a 1-based row-file address.
#include "core/doslayer.h"
#include "storage/rows/rowfile.h"

namespace storage {

namespace {
// Seeks to address - 1 unless the address is 0 (stay where the file is).
bool position(int handle, int32_t address) {
  if (address == 0) return true;
  if (address < 0) return false;
  int32_t off = address - 1;
  return core::dseek(handle, off, 0) == off;
}
}  // namespace

int readf2(int handle, int32_t address, void* buffer, int count) {
  if (!position(handle, address)) return -1;
  if (count <= 0) return 0;
  return core::dread(handle, buffer, count);
}

int writf2(int handle, int32_t address, const void* buffer, int count) {
  if (!position(handle, address)) return -1;
  // A zero count would make this position the end of the row file.
  if (count <= 0) return 0;
  return core::dwrite(handle, buffer, count);
}

}  // namespace storage
