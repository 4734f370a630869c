// makdir and rmvdir: make and remove a directory.
#include <string>

#include "core/doslayer.h"
#include "doscmd/doscmd.h"
#include "ui/messages/message.h"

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

constexpr int kAnyEntry = host::kAttrDirectory | host::kAttrHidden | host::kAttrSystem | host::kAttrReadOnly;

// Whether the directory `path` holds anything besides "." and "..".
bool holds_entries(const std::string& path) {
  std::string pattern = path;
  if (pattern.empty() || (pattern.back() != '\\' && pattern.back() != ':')) pattern += '\\';
  pattern += "*.*";
  host::FindData fd;
  for (int r = host::dos().find_first(pattern.c_str(), kAnyEntry, &fd); r == 0; r = host::dos().find_next(&fd)) {
    const std::string n = fd.name;
    if (n != "." && n != "..") return true;
  }
  return false;
}

// Why `path` could not be removed, from the failure DOS gave: no such
// directory (371), a file (372), a directory that holds something (373),
// the current directory of a drive (374), the read-only drive (2295),
// anything else 2270.
void rmdir_refused(const std::string& path) {
  const int code = core::DOSERR.extended;
  int number = 2270;
  host::FindData fd;
  const bool found = host::dos().find_first(path.c_str(), kAnyEntry, &fd) == 0;
  if (code == host::kErrCurrentDirectory) {
    number = 374;
  } else if (found && (fd.attr & host::kAttrDirectory) == 0) {
    number = 372;
  } else if (code == host::kErrPathNotFound || code == host::kErrFileNotFound) {
    number = 371;
  } else if (code == host::kErrAccessDenied && ui::rodrv(path)) {
    return;
  } else if (found && holds_entries(path)) {
    number = 373;
  }
  if (number != 2270) ui::msgvar_text(0, path.data(), static_cast<int>(path.size()), number);
  ui::errmsg(number);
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
  if (record(host::dos().rmdir(path.c_str())) < 0) rmdir_refused(path);
  host::dos().disk_reset();
}

}  // namespace doscmd
