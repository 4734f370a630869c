// Small helpers of the file-set routines: the digit of DBPATH and closing a
// handle field.
#include <cstdint>

#include "storage/dbfiles.h"
#include "storage/dbstate.h"
#include "storage/doslayer.h"

namespace storage {

void set_digit(char digit) {
  int d = DBPATH.digit_pos;
  if (d >= 1 && d <= 80) DBPATH.path[d - 1] = digit;
}

bool close_handle(int16_t& handle) {
  if (handle < 0) return true;
  int status = 0;
  rioclo(handle, status);
  handle = -1;
  return status == 0;
}

}  // namespace storage
