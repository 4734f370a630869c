// Helpers of the file-set routines (dbopen, dbmake, dbflsh, dbclos).
#pragma once

#include <cstdint>

namespace storage {

// Puts digit '1', '2' or '3' at DBPATH's digit position.
void set_digit(char digit);
// Closes a handle if it is open and sets it to -1; true when the close
// succeeded or nothing was open.
bool close_handle(int16_t& handle);

}  // namespace storage
