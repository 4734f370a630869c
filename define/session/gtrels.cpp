// GTRELS: the table chooser.  A flowing menu of the tables (or views) the
// mode admits, hidden system tables left out; the catalog number of the
// chosen entry comes back.
#include <cstring>

#include "define/session/definition.h"
#include "core/shared.h"
#include "storage/catalog/catalog.h"
#include "ui/help/help.h"
#include "ui/input/input.h"
#include "ui/menus/menu.h"
#include "ui/messages/message.h"
#include "ui/screen/screen.h"
#include "core/text.h"

namespace define {

namespace {

// Whether a catalog entry (row count -1 = a view) belongs in the menu.
bool admitted(int mode, int t) {
  bool view = storage::RELTAB.row_count[t] == -1;
  if (mode == 9 || mode == 10) return view;
  if (mode == 6 || mode == 7) return true;
  return !view;
}

// Builds the menu; fills numbers[item] with catalog numbers.  Returns the
// number of items.
int build(int top_row, int mode, int16_t numbers[ui::kMenuItems + 1]) {
  if (storage::RELTAB.count < 1) return 0;
  char title[80];
  int tl = ui::msgtxt(title, mode + 11, 80);
  ui::inmenu(title, tl, top_row, 0, 1, 1, 24);
  for (int t = 1; t <= storage::RELTAB.count && t <= storage::kMaxTables; ++t) {
    const char* name = storage::RELTAB.name[t];
    if (!admitted(mode, t) || noshwn(name, 0)) continue;
    int before = ui::MNUDEF.count;
    ui::ldmenu(name, 8, before + 1);
    if (ui::MNUDEF.count > before) numbers[ui::MNUDEF.count] = static_cast<int16_t>(t);
  }
  return ui::MNUDEF.count;
}

void clear_menu(int top_row) {
  int last = top_row + ui::MNUDEF.rows_used + 2;
  ui::apxclr(top_row, last > 23 ? 23 : last);
}

}  // namespace

void GTRELS(int top_row, int mode, char name[8], int& number) {
  const ui::KeyCod& kc = ui::KEYCOD;
  int16_t numbers[ui::kMenuItems + 1] = {};
  number = 0;
  core::blank(name, 8);
  int choice = 1;
  for (;;) {
    if (build(top_row, mode, numbers) == 0) {
      ui::errmsg(mode < 9 ? 22 : 11);
      return;
    }
    // The view chooser lists the definitions with F3 as well.
    ui::bld24(mode > 2 ? 35 : 1);
    ui::bottom();
    bool rebuild = false;
    while (!rebuild) {
      int key = 0;
      char text[80];
      ui::picks(choice, key, text);
      if (key == kc.esc || choice == 0) {
        clear_menu(top_row);
        return;
      }
      if (key == kc.f[10]) {
        ui::apxhlp("003", 0, 0, 0);
        continue;
      }
      if (key == kc.f[3] && mode > 2) {
        F3LIST();
      } else if ((key == kc.f[8] || key == kc.f[9]) && core::DEBUGL.level > 3) {
        // The dump key: nothing to do.
      } else if (key != 0) {
        ui::beep();
      } else {
        int t = numbers[choice];
        std::memcpy(name, storage::RELTAB.name[t], 8);
        number = t;
        clear_menu(top_row);
        return;
      }
      rebuild = true;
    }
  }
}

}  // namespace define
