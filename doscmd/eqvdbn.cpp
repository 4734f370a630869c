// eqvdbn: whether a name is one of the three files of the open database.
// The files are recognised by identity (however the name is spelled, and
// through links) and by their name.
#include <cstring>
#include <string>

#include "core/dbstat.h"
#include "core/text.h"
#include "doscmd/doscmd.h"
#include "storage/files/dbstate.h"
#include "ui/messages/message.h"

namespace doscmd {

bool eqvdbn(const char* name, int len) {
  if ((storage::DBSTATE.open_flag & 1) == 0) return false;
  const storage::DbPath& p = storage::DBPATH;
  int plen = core::lenb(p.path, 80);
  int digit = p.digit_pos;
  if (plen == 0 || digit < 1 || digit > plen) return false;
  if (len > 80) len = 80;
  int nlen = core::lenb(name, len < 0 ? 0 : len);
  std::string given(name, static_cast<size_t>(nlen));
  char path[80];
  std::memcpy(path, p.path, 80);
  for (char d : {'1', '2', '3'}) {
    path[digit - 1] = d;
    std::string file(path, static_cast<size_t>(plen));
    if (host::same_file(file.c_str(), given.c_str())) return true;
    if (nlen == plen && core::streq(path, name, plen)) return true;
  }
  return false;
}

}  // namespace doscmd
