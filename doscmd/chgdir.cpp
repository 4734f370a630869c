// chgdir: shows the current directory of the current or a named drive, or
// changes the directory.
#include <string>

#include "core/doslayer.h"
#include "core/text.h"
#include "doscmd/doscmd.h"
#include "ui/messages/message.h"

namespace doscmd {

namespace {

// Writes "X:\DIR" for drive number `number` (1 = A); false when DOS refuses
// the drive.
bool show_cwd(int number) {
  char cwd[64] = {};
  if (record(host::dos().get_cwd(number, cwd)) < 0) return false;
  std::string s;
  s += static_cast<char>('A' + number - 1);
  s += ":\\";
  s += std::string(cwd, static_cast<size_t>(core::strnlen_safe(cwd, 64)));
  ui::kelout(s.data(), static_cast<int>(s.size()));
  ui::rmcrlf();
  return true;
}

}  // namespace

void chgdir() {
  int count = CMDOPS.count;
  if (count == 1) {
    show_cwd(host::dos().get_drive() + 1);
    return;
  }
  if (count != 2) {
    operr();
    return;
  }
  if (!namecheck(1)) return;
  const char* op = operand(1);
  int len = oplen(1);
  if (len == 2 && op[1] == ':') {
    int letter = op[0] >= 'a' && op[0] <= 'z' ? op[0] - 32 : op[0];
    if (letter < 'A' || letter > 'Z' || !show_cwd(letter - 'A' + 1)) operr();
    return;
  }
  std::string path(op, static_cast<size_t>(len > 80 ? 80 : len));
  if (record(host::dos().chdir(path.c_str())) < 0) ui::errmsg(2065);
}

}  // namespace doscmd
