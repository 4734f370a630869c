// makdir and rmvdir: make and remove a directory.
#include <string>

#include "doscmd/doscmd.h"
#include "ui/message.h"

namespace doscmd {

namespace {

// The directory operand, or false after the operand error.
bool dir_operand(std::string& path) {
  if (CMDOPS.count != 2) {
    operr();
    return false;
  }
  if (!namecheck(1)) return false;
  int len = oplen(1);
  path.assign(operand(1), static_cast<size_t>(len > 80 ? 80 : len));
  return true;
}

}  // namespace

void makdir() {
  std::string path;
  if (!dir_operand(path)) return;
  if (record(host::dos().mkdir(path.c_str())) < 0) {
    ui::errmsg(2269);
    readonly_note(path);
  }
  host::dos().disk_reset();
}

void rmvdir() {
  std::string path;
  if (!dir_operand(path)) return;
  if (record(host::dos().rmdir(path.c_str())) < 0) {
    ui::errmsg(2270);
    readonly_note(path);
  }
  host::dos().disk_reset();
}

}  // namespace doscmd
