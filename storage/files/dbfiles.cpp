// Small helpers of the file-set routines: the digit of DBPATH, whether a
// file of the set exists, closing a handle field, and the true length of a current directory.
#include <cctype>
#include <cstdint>

#include "core/doslayer.h"
#include "core/text.h"
#include "host/dos/dos.h"
#include "storage/files/dbfiles.h"
#include "storage/files/dbstate.h"

namespace storage {

void set_digit(char digit) {
  int d = DBPATH.digit_pos;
  if (d >= 1 && d <= 80) DBPATH.path[d - 1] = digit;
}

std::string dbfile(char digit, const char* ext) {
  std::string name(DBPATH.path, static_cast<size_t>(core::lenb(DBPATH.path, 80)));
  int d = DBPATH.digit_pos;
  if (d >= 1 && d <= static_cast<int>(name.size())) name[static_cast<size_t>(d - 1)] = digit;
  // The extension follows the digit and its dot.
  if (d >= 1 && static_cast<size_t>(d) + 4 == name.size()) name.replace(static_cast<size_t>(d) + 1, 3, ext, 3);
  return name;
}

bool file_absent(char digit) {
  set_digit(digit);
  char name[81];
  int n = core::lenb(DBPATH.path, 80);
  for (int i = 0; i < n; ++i) name[i] = DBPATH.path[i];
  name[n] = '\0';
  int h = core::dopen(name, host::kAccessRead | host::kShareDenyNone);
  if (h >= 0) {
    (void)core::dclose(h);
    return false;
  }
  // No such directory: no file of the set can be there either.
  return -h == host::kErrFileNotFound || -h == host::kErrPathNotFound;
}

bool close_handle(int16_t& handle) {
  if (handle < 0) return true;
  int status = 0;
  core::rioclo(handle, status);
  handle = -1;
  return status == 0;
}

int cwd_field_length(const char drive[2]) {
  int letter = std::toupper(static_cast<unsigned char>(drive[0]));
  if (letter < 'A' || letter > 'Z') return -1;
  char cwd[64] = {};
  if (host::dos().get_cwd(letter - 'A' + 1, cwd) < 0) return -1;
  // The reply may fill all 64 bytes without a terminating NUL.
  int n = 0;
  while (n < 64 && cwd[n] != '\0') ++n;
  if (n == 0) return 1;
  return n + (cwd[n - 1] == '\\' ? 1 : 2);
}

}  // namespace storage
