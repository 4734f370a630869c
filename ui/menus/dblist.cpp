// dblist: lists the databases of the current directory (the catalog files
// <name>1.QDF) in a flowing menu and returns the one chosen.
#include <cstring>

#include "core/text.h"
#include "host/dos/dos.h"
#include "ui/menus/dialog.h"
#include "ui/help/help.h"
#include "ui/input/input.h"
#include "ui/menus/menu.h"
#include "ui/messages/message.h"
#include "ui/screen/screen.h"

namespace ui {

namespace {

constexpr int kMaxItems = 80;

// The database name of a found file: its base without the trailing digit 1
// when the extension is QDF and the base has two characters or more.
// Returns the name's length, 0 when the file is not a catalog file.
int database_name(const char* found, char name[8]) {
  const int n = core::strnlen_safe(found, 13);
  int dot = -1;
  for (int i = 0; i < n; ++i) {
    if (found[i] == '.') {
      dot = i;
      break;
    }
  }
  if (dot < 0 || dot > 8) return 0;
  const char* ext = found + dot + 1;
  const int ext_len = n - dot - 1;
  if (ext_len != 3 || std::memcmp(ext, "QDF", 3) != 0) return 0;
  const int base_len = dot;
  if (base_len < 2 || found[base_len - 1] != '1') return 0;
  std::memcpy(name, found, static_cast<size_t>(base_len - 1));
  return base_len - 1;
}

}  // namespace

void dblist(int kind, char name_out[8], int& status) {
  (void)kind;  // only databases are listed
  char pattern[30];
  core::blank(pattern, 30);
  std::memcpy(pattern, "*.*", 4);  // NUL-terminated for the search
  host::FindData fd{};

  char title[80];
  const int title_len = core::lenb(title, msgtxt(title, 2066, 72));
  inmenu(title, title_len, 2, 0, 1, 1, 5);

  int count = 0;
  host::Dos& dos = host::dos();
  for (int rc = dos.find_first(pattern, 0, &fd); rc >= 0 && count < kMaxItems;
       rc = dos.find_next(&fd)) {
    char name[8];
    const int len = database_name(fd.name, name);
    if (len > 0) {
      ++count;
      ldmenu(name, len, count);
    }
  }

  apxclr(1, 23);
  if (count == 0) {
    errmsg(2068);
    status = -1;
    return;
  }

  const KeyCod& kc = KEYCOD;
  int choice = 1;
  char text[80];
  for (;;) {
    int key = 0;
    core::blank(text, 80);
    picks(choice, key, text);
    if (key == kc.f[10]) {
      apxhlp("001", 0, 0, 0);
      continue;
    }
    if (key == kc.esc || choice == 0) {
      status = 1;
      return;
    }
    if (key != 0) {
      beep();
      continue;
    }
    break;
  }
  core::setfield(name_out, 8, text, core::lenb(text, 8));
  status = 0;
}

}  // namespace ui
