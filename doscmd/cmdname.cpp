// Small helpers on the names the DOS file commands build: blank-padded
// 80-character names as C strings, the position after the last backslash,
// a found name split into name and extension, and the parsed source operand.
#include <cstring>

#include "core/doslayer.h"
#include "core/text.h"
#include "doscmd/doscmd.h"
#include "storage/dbstate.h"

namespace doscmd {

std::string cstr80(const char* name80) { return values::trimmed(name80, 80); }

int after_last_bs(const char* name80) {
  int n = values::lenb(name80, 80);
  int pos = 0;
  for (int i = 0; i < n; ++i)
    if (name80[i] == '\\') pos = i + 1;
  if (pos == 0 && n >= 2 && name80[1] == ':') pos = 2;
  return pos;
}

void split_found(const char* found, char name[8], char ext[4]) {
  values::blank(name, 8);
  values::blank(ext, 4);
  int n = values::strnlen_safe(found, 13);
  // "." and ".." are names of their own.
  if ((n == 1 && found[0] == '.') || (n == 2 && found[0] == '.' && found[1] == '.')) {
    std::memcpy(name, found, static_cast<size_t>(n));
    return;
  }
  int dot = -1;
  for (int i = 0; i < n; ++i)
    if (found[i] == '.') {
      dot = i;
      break;
    }
  int nlen = dot < 0 ? n : dot;
  std::memcpy(name, found, static_cast<size_t>(nlen > 8 ? 8 : nlen));
  if (dot >= 0) {
    int elen = n - dot;
    std::memcpy(ext, found + dot, static_cast<size_t>(elen > 4 ? 4 : elen));
  }
}

}  // namespace doscmd

namespace doscmd {

void bldfull(char out[80], const char* drive, const char* dir, const char* name, const char* ext) {
  std::string s = values::trimmed(drive, 2) + values::trimmed(dir, 64) +
                  values::trimmed(name, 8) + values::trimmed(ext, 4);
  values::setfield(out, 80, s.data(), static_cast<int>(s.size()));
}

bool srcspec(int n, bool stars) {
  storage::FSpec& fs = storage::FSPEC;
  int st = 0;
  storage::parsf(operand(n), oplen(n), fs.drive, fs.dir, fs.name, fs.ext, st);
  if (st != 0) {
    operr();
    return false;
  }
  if (stars) {
    if (values::trimmed(fs.name, 8) == "*") std::memcpy(fs.name, "????????", 8);
    if (values::trimmed(fs.ext, 4) == ".*") std::memcpy(fs.ext, ".???", 4);
  }
  storage::defdp(fs.drive, fs.dir);
  bldfull(fs.full, fs.drive, fs.dir, fs.name, fs.ext);
  return true;
}

}  // namespace doscmd
