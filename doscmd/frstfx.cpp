// frstfx and fndnxt: find first and next for the commands, where a name
// that opens as a character device counts as found.
#include <cstring>
#include <string>

#include "doscmd/doscmd.h"

namespace doscmd {

int frstfx(host::FindData& fd, const char* name, int attr) {
  host::Dos& dos = host::dos();
  int h = dos.open(name, host::kAccessRead);
  if (h >= 0) {
    uint16_t info = 0;
    bool device = dos.device_info(h, &info) >= 0 && (info & 0x80) != 0;
    dos.close(h);
    if (device) {
      fd = host::FindData{};
      std::string s = name;
      size_t cut = s.find_last_of("\\:");
      std::string leaf = cut == std::string::npos ? s : s.substr(cut + 1);
      std::strncpy(fd.name, leaf.c_str(), sizeof fd.name - 1);
      return 0;
    }
  }
  int r = dos.find_first(name, attr, &fd);
  return r < 0 ? -r : 0;
}

int fndnxt(host::FindData& fd) {
  if (is_device(fd)) return host::kErrNoMoreFiles;
  int r = host::dos().find_next(&fd);
  return r < 0 ? -r : 0;
}

}  // namespace doscmd
