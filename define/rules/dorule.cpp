// dorule: the rules menu of the definition menu: add, change or remove a
// rule.  The database is flushed after every action that changed it.
#include "define/session/definition.h"
#include "define/rules/rules.h"
#include "define/rules/rulext.h"
#include "define/rules/rulinv.h"
#include "storage/files/dbfile.h"
#include "storage/files/dbstate.h"
#include "ui/menus/menu.h"
#include "ui/messages/message.h"
#include "ui/screen/screen.h"

namespace define {

void dorule() {
  rultab();
  if (RULST.rulesTableNo == 0) return;
  // A rules table created just now is kept at once.
  if (storage::DBSTATE.changed != 0) storage::dbflsh(0);
  static const char* const kHelp[4] = {"143", "144", "145", "146"};
  int choice = 1;
  for (;;) {
    ui::apxclr(1, 23);
    dbstatus();
    ui::bld24(10);
    char title[80];
    int n = ui::msgtxt(title, 270, 80);
    ui::inmenu(title, n, 2, 0, 1, 2, 4);
    for (int m = 271; m <= 273; ++m) ui::ldmmsg(m);
    ui::ldmmsg(229);
    ui::bottom();
    Leave how = Leave::Esc;
    for (;;) {
      how = rlpick(choice, kHelp, 4);
      if (how != Leave::Reset) break;
      ui::beep();
    }
    if (how == Leave::Esc || choice == 4) return;
    // The action starts on a clear screen, so no part of this menu is left
    // showing around the smaller menus of the rule chooser.
    ui::apxclr(1, 23);
    if (choice == 1) adrule();
    else if (choice == 2) edrule();
    else if (choice == 3) rmrule();
    if (storage::DBSTATE.changed != 0) storage::dbflsh(0);
  }
}

}  // namespace define
