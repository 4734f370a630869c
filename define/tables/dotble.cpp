// dotble: the tables menu (add, change, remove a table).  The expression
// work area is held while the menu is up and taken anew after each action.
#include "define/session/definition.h"
#include "core/shared.h"
#include "storage/files/dbfile.h"
#include "ui/help/help.h"
#include "ui/input/input.h"
#include "ui/menus/menu.h"
#include "ui/messages/message.h"
#include "ui/screen/screen.h"

namespace define {

namespace {
constexpr int kExprWords = 6000;
}

void dotble() {
  const ui::KeyCod& kc = ui::KEYCOD;
  static const char* const kHelp[] = {"113", "114", "115", "116"};
  if (expopen(kExprWords) != 0) {
    ui::errmsg(333);
    return;
  }
  int item = 1;
  for (;;) {
    ui::apxclr(1, 23);
    dbstatus();  // a change leaves its table's line there
    ui::bld24(10);
    ui::bottom();
    char title[80];
    int tl = ui::msgtxt(title, 225, 80);
    ui::inmenu(title, tl, 2, 0, 1, 2, 1);
    for (int m = 226; m <= 229; ++m) ui::ldmmsg(m);
    item = 1;
    for (;;) {
      int key = 0;
      char text[80];
      ui::picks(item, key, text);
      if (key == kc.esc || item == 0 || (key == 0 && item == 4)) {
        expclose();
        return;
      }
      if (key == kc.f[10]) {
        ui::apxhlp(kHelp[item - 1], 0, 0, 0);
      } else if (key == kc.f[3]) {
        F3LIST();
      } else if (key == kc.f[8] && core::DEBUGL.level > 3) {
        // The dump key: nothing to do.
      } else if (key != 0) {
        ui::beep();
      } else {
        break;
      }
      ui::bld24(10);
      ui::bottom();
    }
    ui::apxclr(1, 23);
    if (item == 1) ADREL();
    else if (item == 2) EDREL();
    else RMREL();
    storage::dbflsh(0);
    if (expopen(kExprWords) != 0) {
      expclose();
      ui::errmsg(333);
      return;
    }
  }
}

}  // namespace define
