// recchk: whether keystrokes may be recorded into the file named: never on
// the read-only drive of the program's own files, never into a database
// catalog (a file that starts with the database format mark), and into any
// other existing file only when the user agrees to replace it (No first).
#include <cstdint>
#include <cstring>
#include <string>

#include "core/doslayer.h"
#include "core/text.h"
#include "host/dos/dos.h"
#include "macros/macro.h"
#include "storage/files/dbfile.h"
#include "ui/menus/dialog.h"
#include "ui/input/input.h"
#include "ui/messages/message.h"
#include "ui/screen/screen.h"

namespace macros {

namespace {

enum class Found { kNone, kDevice, kFile, kCatalog };

Found what_is(const std::string& name) {
  int h = core::dopen(name.c_str(), host::kAccessRead | host::kShareDenyNone);
  if (h < 0) return Found::kNone;  // missing, or the open will say why
  Found f = Found::kFile;
  uint16_t info = 0;
  if (host::dos().device_info(h, &info) == 0 && (info & 0x80) != 0) {
    f = Found::kDevice;
  } else {
    uint8_t mark[2] = {0, 0};
    if (core::dread(h, mark, 2) == 2 &&
        static_cast<int16_t>(mark[0] | (mark[1] << 8)) == storage::kFormatMark)
      f = Found::kCatalog;
  }
  (void)core::dclose(h);
  return f;
}

// The name in slot 0 of a message.
void name_slot(const std::string& name, int owner) {
  ui::msgvar_text(0, name.data(), static_cast<int>(name.size()), owner);
}

}  // namespace

bool recchk(const char* name, int len) {
  if (len <= 0) return true;
  const std::string n(name, static_cast<size_t>(core::lenb(name, len)));
  if (ui::rodrv(n)) return false;
  switch (what_is(n)) {
    case Found::kNone:
    case Found::kDevice:
      return true;
    case Found::kCatalog:
      name_slot(n, 367);
      ui::errmsg(367);
      return false;
    case Found::kFile:
      break;
  }
  ui::newline();
  name_slot(n, 366);
  ui::msgshw(366);
  for (;;) {
    int answer = 0, result = 0;
    ui::yesno(answer, result);
    if (result == 0) return answer == 1;
    if (result == 2) return false;
    ui::beep();  // F10 and F3 have nothing to show here
  }
}

}  // namespace macros
