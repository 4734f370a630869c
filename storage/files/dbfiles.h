// Helpers of the file-set routines (dbfnam, dbopen, dbmake, dbflsh, dbclos).
#pragma once

#include <cstdint>
#include <string>

namespace storage {

// Puts digit '1', '2' or '3' at DBPATH's digit position.
void set_digit(char digit);
// The DOS name of a file of the set: DBPATH with `digit` at its digit
// position and extension `ext` (three characters) in place of QDF, without
// the trailing blanks.  DBPATH itself is left as it was.
std::string dbfile(char digit, const char* ext = "QDF");
// True when DOS says the file DBPATH names with `digit` does not exist (a
// file that exists but cannot be opened counts as existing).
[[nodiscard]] bool file_absent(char digit);
// Closes a handle if it is open and sets it to -1; true when the close
// succeeded or nothing was open.
[[nodiscard]] bool close_handle(int16_t& handle);
// Characters the current directory of `drive` (a letter and a colon) needs
// as a directory field: a backslash, the directory as DOS reports it and a
// closing backslash (1 for the root).  -1 when DOS cannot report it.  A
// result over 64 means the directory does not fit the field, which DOS's
// own reply would otherwise hide by cutting it.
[[nodiscard]] int cwd_field_length(const char drive[2]);

}  // namespace storage
