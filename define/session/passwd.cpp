// passwd: the password editor.  A menu of the visible tables and the owner;
// the owner password, or a table's read and modify passwords, are typed in
// mask fields.  A field takes the typed text only on Enter, so Esc or a
// move keeps the stored value.  Changes are flushed when the editor is left.
#include <algorithm>
#include <cstring>

#include "define/session/definition.h"
#include "core/shared.h"
#include "storage/catalog/catalog.h"
#include "storage/files/dbfile.h"
#include "storage/files/dbstate.h"
#include "ui/help/help.h"
#include "ui/input/input.h"
#include "ui/menus/menu.h"
#include "ui/messages/message.h"
#include "ui/input/readpw.h"
#include "ui/screen/screen.h"
#include "core/text.h"

namespace define {

namespace {

uint8_t normal() { return static_cast<uint8_t>(core::COLORS.attr); }
uint8_t reverse() { return ui::revatt(normal()); }

bool dump_key(int key) { return key == ui::KEYCOD.f[8] && core::DEBUGL.level > 3; }

// How a stored password is shown outside its field: the no-password
// keyword as it is (it protects nothing), any password as eight masks.
void show_stored(int row, int col, const char pw[8], uint8_t attr) {
  char text[8];
  if (core::streq(pw, core::keyword(53), 8)) std::memcpy(text, pw, 8);
  else std::memset(text, ui::kMaskChar, 8);
  ui::setcur(row, col);
  ui::wrtattr(text, 1, 8, attr);
}

int message_at(int row, int number) {
  char text[80];
  int n = ui::msgtxt(text, number, 80);
  ui::setcur(row, 1);
  ui::wrtext(text, n);
  return n;
}

// The new owner password typed again, under the first entry; true when
// both agree.  Esc there, or another entry, keeps the stored password.
bool confirmed(const char entry[8]) {
  const ui::KeyCod& kc = ui::KEYCOD;
  for (;;) {
    int col = message_at(16, 391) + 1;
    ui::setcur(16, std::min(col, 73));
    char again[8];
    core::blank(again, 8);
    int len = 0, key = 0;
    ui::readpw(again, 8, len, key, reverse());
    ui::apxclr(16, 16);
    if (key == kc.f[10]) {
      ui::apxhlp("164", 0, 0, 0);
      continue;
    }
    // Compared as the password is compared when the database is opened.
    bool same = key == 0 && len > 0 && core::streq(again, entry, 8);
    std::memset(again, 0, sizeof again);
    if (key == 0 && !same) ui::errmsg(392);
    return same;
  }
}

// A new owner password is typed twice; when both agree it is saved at
// once, so that what a later Ctrl-C keeps is the password just confirmed.
void owner_entry() {
  storage::DbState& s = storage::DBSTATE;
  const ui::KeyCod& kc = ui::KEYCOD;
  for (;;) {
    ui::bld24(44);
    ui::bottom();
    int col = message_at(14, 252) + 1;
    ui::setcur(14, std::min(col, 73));
    char entry[8];
    std::memcpy(entry, s.owner_pw, 8);
    int len = 0, key = 0;
    ui::readpw(entry, 8, len, key, reverse());
    if (key == kc.esc) break;
    if (key == kc.f[10]) {
      ui::apxhlp("164", 0, 0, 0);
    } else if (key == kc.f[3]) {
      F3LIST();
    } else if (key == 0 && len == 0) {
      break;  // nothing typed: the password stays
    } else if (key == 0) {
      bool same = confirmed(entry);
      if (same) {
        std::memcpy(s.owner_pw, entry, 8);
        std::memcpy(s.proven_pw, entry, 8);
        s.changed = 1;
        storage::dbflsh(0);
      }
      std::memset(entry, 0, sizeof entry);
      if (same) break;
    } else {
      ui::beep();
    }
    std::memset(entry, 0, sizeof entry);
  }
  ui::apxclr(14, 18);
}

void table_entry(int t) {
  storage::RelTab& rel = storage::RELTAB;
  const ui::KeyCod& kc = ui::KEYCOD;
  ui::msgvar_text(8, rel.name[t], 8, 213);
  char status[80];
  std::memcpy(status, ui::SCRTXT.status, 80);
  core::blank(ui::SCRTXT.status, 80);
  ui::msgtxt(ui::SCRTXT.status, 211, 80);
  message_at(14, 253);
  int w254 = message_at(16, 254);
  int w255 = message_at(18, 255);
  int col = std::min(std::max(w254, w255) + 3, 73);
  ui::bld24(43);
  ui::bottom();

  char* fields[2] = {rel.read_pw[t], rel.modify_pw[t]};
  const int rows[2] = {16, 18};
  const char* help[2] = {"165", "166"};
  int f = 0;
  for (;;) {
    show_stored(rows[1 - f], col, fields[1 - f], normal());
    ui::setcur(rows[f], col);
    int len = 0, key = 0;
    ui::readpw(fields[f], 8, len, key, reverse());
    bool to_other = f == 0 ? (key == kc.down || key == kc.pgdn || key == kc.end || key == kc.tab)
                           : (key == kc.up || key == kc.pgup || key == kc.home || key == kc.shift_tab);
    if (key == kc.esc) break;
    if (key == 0) {
      storage::DBSTATE.changed = 1;
      show_stored(rows[f], col, fields[f], normal());
      f = 1 - f;
    } else if (to_other) {
      show_stored(rows[f], col, fields[f], normal());
      f = 1 - f;
    } else if (key == kc.f[10]) {
      ui::apxhlp(help[f], 0, 0, 0);
    } else if (key == kc.f[3]) {
      F3LIST();
    } else if (dump_key(key)) {
      // The dump key: nothing to do.
    } else {
      ui::beep();
    }
  }
  ui::apxclr(14, 18);
  std::memcpy(ui::SCRTXT.status, status, 80);
}

// The menu: visible tables in catalog order, then the owner entry.
int build(int16_t numbers[ui::kMenuItems + 1]) {
  char title[80];
  int tl = ui::msgtxt(title, 250, 80);
  ui::inmenu(title, tl, 4, 0, 1, 1, 20);
  for (int t = 1; t <= storage::RELTAB.count && t <= storage::kMaxTables; ++t) {
    if (noshwn(storage::RELTAB.name[t], 0)) continue;
    int before = ui::MNUDEF.count;
    ui::ldmenu(storage::RELTAB.name[t], 8, before + 1);
    if (ui::MNUDEF.count > before) numbers[ui::MNUDEF.count] = static_cast<int16_t>(t);
  }
  ui::ldmmsg(251);
  numbers[ui::MNUDEF.count] = 0;
  return ui::MNUDEF.count;
}

}  // namespace

void passwd() {
  const ui::KeyCod& kc = ui::KEYCOD;
  int16_t numbers[ui::kMenuItems + 1] = {};
  int choice = 1;
  for (;;) {
    ui::apxclr(1, 23);
    int owner = build(numbers);
    ui::bld24(10);
    ui::bottom();
    int key = 0;
    char text[80];
    ui::picks(choice, key, text);
    if (key == kc.esc || choice == 0) break;
    if (key == kc.f[10]) {
      ui::apxhlp("163", 0, 0, 0);
    } else if (key == kc.f[3]) {
      F3LIST();
    } else if (dump_key(key)) {
      // The dump key: nothing to do.
    } else if (key != 0) {
      ui::beep();
    } else if (choice == owner) {
      owner_entry();
    } else {
      table_entry(numbers[choice]);
    }
  }
  if (storage::DBSTATE.changed != 0) storage::dbflsh(0);
}

}  // namespace define
