// dbfnam: turns the name the user typed into the three file names (DBPATH)
// and the name fields of DBSTATE.
#include <cstring>
#include <string>

#include "core/dbstat.h"
#include "core/doslayer.h"
#include "core/text.h"
#include "storage/files/dbfile.h"
#include "storage/files/dbfiles.h"
#include "storage/files/dbstate.h"

namespace storage {

int dbfnam(const char* name, int length) {
  FSpec& f = FSPEC;
  int status = 1;
  core::parsf(name, length, f.drive, f.dir, f.name, f.ext, status);
  if (status != 0) return 1;
  core::setfield(DBSTATE.drive, 8, f.drive, 2);
  std::memcpy(DBSTATE.name, f.name, 8);
  if (core::lenb(f.ext, 4) != 0) return 1;
  int base = core::lenb(f.name, 8);
  if (base < 1 || base > 7) return 1;
  // "." and ".." name directories, never a database.
  if (std::memchr(f.name, '.', static_cast<size_t>(base)) != nullptr) return 1;

  bool current_dir = core::lenb(f.dir, 64) == 0;
  core::defdp(f.drive, f.dir);
  int dlen = core::lenb(f.dir, 64);
  if (dlen < 1 || f.dir[dlen - 1] != '\\') return 1;
  // A current directory too deep for the 64-character field comes back cut,
  // and a cut at a backslash would name a parent directory.  Ask DOS for
  // its true length rather than guess from the cut field.
  if (current_dir) {
    int need = cwd_field_length(f.drive);
    if (need < 1 || need > 64 || need != dlen) return 1;
  }
  int drv = core::lenb(f.drive, 2);
  if (drv != 2) return 1;

  std::string path(f.drive, 2);
  path.append(f.dir, static_cast<size_t>(dlen));
  path.append(f.name, static_cast<size_t>(base));
  int digit = static_cast<int>(path.size()) + 1;
  path += "1.QDF";
  // The name must leave room for the terminating NUL of the DOS calls.
  if (path.size() > 79) return 1;
  core::setfield(DBPATH.path, 80, path.data(), static_cast<int>(path.size()));
  DBPATH.digit_pos = static_cast<int16_t>(digit);
  return 0;
}

}  // namespace storage
