// doview: the views menu of the definition menu - add, change or remove a
// view - and those three actions with the view chooser (gtview).  The
// database is flushed after every action that changed it.
#include <cstring>

#include "define/session/definition.h"
#include "define/rules/rulext.h"
#include "define/rules/rulinv.h"
#include "define/views/views.h"
#include "core/shared.h"
#include "core/chrtab.h"
#include "core/text.h"
#include "storage/catalog/catalog.h"
#include "storage/files/dbfile.h"
#include "storage/files/dbstate.h"
#include "ui/help/help.h"
#include "ui/input/input.h"
#include "ui/menus/menu.h"
#include "ui/messages/message.h"
#include "ui/screen/screen.h"

namespace define {

void gtview(int mode) {
  zcview();
  VIEWST.viewNo = 0;
  char name[8];
  int number = 0;
  GTRELS(2, mode, name, number);
  if (number < 1 || number > storage::RELTAB.count) return;
  const storage::RelTab& r = storage::RELTAB;
  std::memcpy(VIEWST.readPassword, r.read_pw[number], 8);
  std::memcpy(VIEWST.modifyPassword, r.modify_pw[number], 8);
  std::memcpy(VIEWST.storedName, r.name[number], 8);
  if (mode == 9 && r.col_count[number] > kViewColumns) {
    ui::errmsg(331);
    VIEWST.columnCount = 0;
    VIEWST.viewNo = 0;
    return;
  }
  ldview();
  VIEWST.viewNo = static_cast<int16_t>(number);
}

void adview() {
  const storage::RelTab& r = storage::RELTAB;
  if (r.count >= storage::kMaxTables) {
    ui::errmsg(230);
    return;
  }
  if (storage::ATTTAB.count >= storage::kMaxColumns) {
    ui::errmsg(231);
    return;
  }
  bool any = false;
  for (int t = 1; t <= r.count && !any; ++t) any = vwtable(r.name[t]) == t;
  if (!any) {
    ui::errmsg(307);
    return;
  }
  zcview();
  core::blank(VIEWST.storedName, 8);
  VIEWST.viewNo = 0;
  std::memcpy(VIEWST.readPassword, core::keyword(53), 8);
  std::memcpy(VIEWST.modifyPassword, core::keyword(53), 8);
  drview();
  Mdview();
  if (VIEWST.columnCount == 0) return;
  advcnd();
  (void)wrview();
}

void edview() {
  gtview(9);
  if (VIEWST.viewNo == 0) return;
  drview();
  Mdview();
  if (VIEWST.columnCount == 0) return;
  ldvcnd();
  if (VIEWST.conditionCount == 0) advcnd();
  else mdvcnd();
  vwsave();
}

void rmview() {
  gtview(10);
  if (VIEWST.viewNo == 0) return;
  drview();
  ui::bld24(33);
  ui::bottom();
  ui::msgvar_text(8, VIEWST.storedName, core::lenb(VIEWST.storedName, 8), 302);
  ui::apxclr(21, 21);
  ui::setcur(21, 1);
  ui::msgshw(302);
  const ui::KeyCod& k = ui::KEYCOD;
  for (;;) {
    int key = ui::spchin();
    if (key == k.enter) {
      dlview();
      return;
    }
    if (key == k.esc) return;
    if (key == ui::kHelpKey) ui::apxhlp("191", 0, 0, 0);
    else ui::beep();
  }
}

void doview() {
  viewtb();
  if (VIEWST.defTableNo == 0 || VIEWST.condTableNo == 0) return;
  // View tables created just now are kept at once.
  if (storage::DBSTATE.changed != 0) storage::dbflsh(0);
  static const char* const kHelp[4] = {"180", "181", "182", "183"};
  int choice = 1;
  for (;;) {
    ui::apxclr(1, 23);
    dbstatus();  // a view screen leaves its own line there
    ui::bld24(10);
    char title[80];
    int n = ui::msgtxt(title, 293, 80);
    ui::inmenu(title, n, 2, 0, 1, 2, 4);
    for (int m = 294; m <= 296; ++m) ui::ldmmsg(m);
    ui::ldmmsg(229);
    ui::bottom();
    Leave how = Leave::Esc;
    for (;;) {
      how = rlpick(choice, kHelp, 4);
      if (how != Leave::Reset) break;
      ui::beep();
    }
    if (how == Leave::Esc || choice == 4) return;
    // The view tables may have moved in the catalog since the last action.
    vwrenum();
    // The action starts on a clear screen: the chooser is not drawn over
    // this menu.
    ui::apxclr(1, 23);
    if (choice == 1) adview();
    else if (choice == 2) edview();
    else if (choice == 3) rmview();
    if (storage::DBSTATE.changed != 0) storage::dbflsh(0);
  }
}

}  // namespace define
