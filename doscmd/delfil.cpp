// delfil: deletes one file or every file a wildcard name matches; a
// directory name means the ordinary files in it, after a confirmation.
// Read-only, hidden and system files stay; each read-only file kept is
// named, and their number is told at the end.
#include <cstring>
#include <string>

#include "core/doslayer.h"
#include "core/text.h"
#include "doscmd/doscmd.h"
#include "storage/files/dbstate.h"
#include "ui/input/input.h"
#include "ui/messages/message.h"

namespace doscmd {

namespace {

constexpr int kSkipMask = 0xDF;
// Entries that are never files to delete: hidden, system, volume label,
// directory and the two unused bits.  What is left but still skipped by
// kSkipMask is an ordinary file marked read-only.
constexpr int kNotFileMask = 0xDE;

void delete_files() {
  if (CMDOPS.count != 2) {
    operr();
    return;
  }
  if (!srcspec(1, true)) return;
  storage::FSpec& fs = storage::FSPEC;
  FindWk& fw = FINDWK;
  int st = 0;

  if (record(host::dos().find_first(cstr80(fs.full).c_str(), 0xFF, &fw.find)) < 0) {
    ui::errmsg(2077);
    return;
  }
  int isdir = 0;
  dirfix(fs.full, fw.find, isdir);
  if (isdir) {
    core::parsf(fs.full, 80, fs.drive, fs.dir, fs.name, fs.ext, st);
    if (st != 0) {
      operr();
      return;
    }
  }
  if (std::memcmp(fs.name, "????????", 8) == 0 && std::memcmp(fs.ext, ".???", 4) == 0) {
    ui::msgshw(2074);
    for (;;) {
      int key = ui::spchin();
      if (key == ui::KEYCOD.enter) break;
      if (key == ui::KEYCOD.esc) return;
    }
    ui::rmcrlf();
  }
  if (record(host::dos().find_first(cstr80(fs.full).c_str(), 0xFF, &fw.find)) < 0) {
    ui::errmsg(2077);
    return;
  }
  const std::string dirpart = core::trimmed(fs.drive, 2) + core::trimmed(fs.dir, 64);
  bool any = false;
  int kept = 0;
  std::string kept_name;
  do {
    if ((fw.find.attr & kNotFileMask) != 0) continue;
    std::string full = dirpart + fw.find.name;
    if ((fw.find.attr & kSkipMask) != 0) {
      ++kept;
      kept_name = full;
      ui::msgvar_text(0, full.data(), static_cast<int>(full.size()), 2291);
      ui::msgshw(2291);
      ui::rmcrlf();
      continue;
    }
    any = true;
    if (eqvdbn(full.data(), static_cast<int>(full.size()))) {
      ui::errmsg(2078);
      return;
    }
    if (core::ddelet(full.c_str()) != 0) {
      ui::msgvar_text(0, full.data(), static_cast<int>(full.size()), 2262);
      ui::errmsg(2262);
      sharing_note();
      readonly_note(full);
      continue;
    }
    ui::msgvar_text(0, full.data(), static_cast<int>(full.size()), 2076);
    ui::msgshw(2076);
    ui::rmcrlf();
  } while (fndnxt(fw.find) == 0);
  if (kept == 1 && !any) {
    // The one file named is read-only.
    ui::msgvar_text(0, kept_name.data(), static_cast<int>(kept_name.size()), 2292);
    ui::errmsg(2292);
  } else if (kept > 0) {
    slot_number(0, kept, 2290);
    ui::errmsg(2290);
  } else if (!any) {
    // Only hidden or system files or directories matched.
    ui::errmsg(2077);
  }
}

}  // namespace

void delfil() {
  delete_files();
  host::dos().disk_reset();
}

}  // namespace doscmd
