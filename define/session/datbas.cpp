// datbas: the definition driver.  Gets a database name (typed for a new
// database, picked from the list or named by the calling program for an
// existing one), has DBSCRN open or create it, then runs the definition
// menu until the user leaves (the database is closed) or hands control
// back to the calling program.
#include <cstring>

#include "define/session/definition.h"
#include "core/shared.h"
#include "storage/check/dbdamg.h"
#include "storage/files/dbfile.h"
#include "storage/files/dbstate.h"
#include "ui/menus/dialog.h"
#include "ui/help/help.h"
#include "ui/input/input.h"
#include "ui/menus/menu.h"
#include "ui/messages/message.h"
#include "ui/screen/screen.h"
#include "core/text.h"

namespace define {

namespace {

constexpr int kNameField = 7;

// The create prompt.  true with a name in `name`, false when the user left.
bool ask_name(char name[80]) {
  const ui::KeyCod& kc = ui::KEYCOD;
  uint8_t rev = ui::revatt(static_cast<uint8_t>(core::COLORS.attr));
  for (;;) {
    ui::apxclr(1, 23);
    ui::bld24(27);
    ui::bottom();
    ui::setcur(2, 1);
    ui::msgvar_text(1, name, kNameField, 207);
    ui::msgshw(207);
    // The field shows in reverse even while it is empty.
    int row = 0, col = 0;
    ui::getcur(row, col);
    ui::wrtattr(name, 1, kNameField, rev);
    ui::setcur(row, col);
    int len = core::lenb(name, kNameField);
    int key = 0;
    ui::readxx(name, kNameField, len, key, rev, 0);
    if (key == kc.esc) return false;
    if (key == kc.f[10]) {
      ui::apxhlp("105", 0, 0, 0);
      continue;
    }
    if (key == 0 && len > 0) return true;
    ui::beep();
  }
}

// The name of the database the calling program named: DBPATH up to its
// digit.  false when DBPATH does not hold a usable name.
bool caller_name(char name[80]) {
  int n = storage::DBPATH.digit_pos - 1;
  if (n < 1 || n > 79) return false;
  std::memcpy(name, storage::DBPATH.path, static_cast<size_t>(n));
  return true;
}


bool dump_key(int key) { return key == ui::KEYCOD.f[8] && core::DEBUGL.level > 3; }

// The definition menu; returns when the user leaves.
void definition_menu(int& choice) {
  const ui::KeyCod& kc = ui::KEYCOD;
  static const char* const kHelp[] = {"106", "107", "108", "109", "110", "111", "112"};
  int item = 1;
  for (;;) {
    dbstatus();
    ui::apxclr(1, 23);
    if (choice == 1) {
      ADREL();
      storage::dbflsh(0);
      choice = 2;
      ui::apxclr(1, 23);
    }
    char title[80];
    int tl = ui::msgtxt(title, 217, 80);
    ui::inmenu(title, tl, 2, 0, 1, 2, 1);
    for (int m = 218; m <= 224; ++m) ui::ldmmsg(m);
    item = 1;
    int key = 0;
    for (;;) {
      ui::bld24(10);
      ui::bottom();
      char text[80];
      ui::picks(item, key, text);
      if (key == kc.esc || item == 0) return;
      if (key == kc.f[10]) {
        ui::apxhlp(kHelp[item - 1], 0, 0, 0);
      } else if (key == kc.f[3]) {
        F3LIST();
      } else if (dump_key(key)) {
        // The dump key: nothing to do.
      } else if (key != 0) {
        ui::beep();
      } else {
        break;
      }
    }
    // A damaged database is read only: tables, views, passwords and rules
    // are all changes.
    if (item >= 1 && item <= 4 && storage::DBDAMG.damaged != 0) {
      storage::dbdmsg();
      continue;
    }
    ui::apxclr(1, 23);
    ui::setcur(21, 1);
    switch (item) {
      case 1: dotble(); break;
      case 2: doview(); break;
      case 3: passwd(); break;
      case 4: dorule(); break;
      case 5:
      case 6:
        if (HANDBK != nullptr) HANDBK(item == 5 ? 3 : 4);
        break;
      default: return;
    }
  }
}

}  // namespace

void dbstatus() {
  ui::msgvar_text(9, storage::DBSTATE.name, kNameField, 208);
  core::blank(ui::SCRTXT.status, 80);
  ui::msgtxt(ui::SCRTXT.status, 208, 80);
}

void datbas(int& choice) {
  storage::DbState& s = storage::DBSTATE;
  char name[80];
  core::blank(name, 80);
  for (;;) {
    int create = 0;
    if (choice == 1) {
      create = 1;
      if (!ask_name(name)) break;
    } else {
      core::blank(name, 80);
      bool named = CALLDB != 0 && caller_name(name);
      CALLDB = 0;
      if (!named) {
        int status = 0;
        char picked[8];
        ui::dblist(1, picked, status);
        if (status != 0) break;
        std::memcpy(name, picked, 8);
      }
    }
    int status = 0;
    DBSCRN(name, create, status);
    if (status == 1) {
      core::blank(name, 80);
      std::memcpy(name, s.name, 8);
      choice = 1;
      continue;
    }
    if (status == 2) break;
    s.open_flag = static_cast<int16_t>(s.open_flag | 1);
    definition_menu(choice);
    break;
  }
  storage::dbclos();
  s.open_flag = static_cast<int16_t>(s.open_flag & ~1);
}

}  // namespace define
