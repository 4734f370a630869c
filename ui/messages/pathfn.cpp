// Locating a system file: the current directory first, then each directory
// of the DOS PATH in turn.
#include <string>

#include "core/text.h"
#include "host/dos/dos.h"
#include "ui/messages/message.h"

namespace ui {
namespace {

bool exists(const std::string& name) {
  host::FindData fd;
  return host::dos().find_first(name.c_str(), 0, &fd) >= 0;
}

}  // namespace

void pathfn(const char* name, int namelen, char full[80], int& status) {
  if (namelen < 0) namelen = 0;
  if (namelen > 80) namelen = 80;
  std::string bare = core::trimmed(name, namelen);
  core::setfield(full, 80, bare.data(), static_cast<int>(bare.size()));
  status = 1;
  if (bare.empty()) return;
  if (exists(bare)) {
    status = 0;
    return;
  }
  std::string path = host::dos_getenv("PATH");
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(';', start);
    if (end == std::string::npos) end = path.size();
    std::string dir = path.substr(start, end - start);
    start = end + 1;
    if (dir.empty()) continue;
    std::string candidate = dir;
    char last = dir.back();
    if (last != ':' && last != '\\') candidate += '\\';
    candidate += bare;
    if (candidate.size() > 80) continue;  // cannot be held in the result
    if (exists(candidate)) {
      core::setfield(full, 80, candidate.data(), static_cast<int>(candidate.size()));
      status = 0;
      return;
    }
  }
}

}  // namespace ui
