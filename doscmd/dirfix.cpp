// dirfix and wcfn: turning a directory name into the search for its files,
// and the wildcard test.
#include <cstring>

#include "core/text.h"
#include "doscmd/doscmd.h"

namespace doscmd {

int wcfn(const char* name, int len) {
  for (int i = 0; i < len; ++i)
    if (name[i] == '?' || name[i] == '*') return 1;
  return 0;
}

void dirfix(char name[80], const host::FindData& fd, int& status) {
  status = 0;
  if ((fd.attr & host::kAttrDirectory) == 0 || is_device(fd)) return;
  int n = core::lenb(name, 80);
  if (n == 0 || wcfn(name, n)) return;
  bool has_bs = name[n - 1] == '\\';
  int need = n + (has_bs ? 0 : 1) + 3;
  if (need > 80) return;  // no room: the name stays as it is
  if (!has_bs) name[n++] = '\\';
  std::memcpy(name + n, "*.*", 3);
  status = 1;
}

}  // namespace doscmd
