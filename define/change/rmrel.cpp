// RMREL: removes a table after confirmation, with its stored expressions.
// The expression rows that stay are copied into a new chain, so nothing
// stored is written over before the catalog file is replaced.
#include <cstring>

#include "define/change/chgtab.h"
#include "define/session/definition.h"
#include "define/tables/tablework.h"
#include "storage/catalog/catalog.h"
#include "storage/files/dbstate.h"
#include "ui/menus/dialog.h"
#include "ui/help/help.h"
#include "ui/input/input.h"
#include "ui/messages/message.h"
#include "ui/screen/screen.h"

namespace define {

int rmrel_commit(int no) {
  TableWorkArea& t = TableWork;
  const storage::RelTab& r = storage::RELTAB;
  ChangeScope scope;
  // The chain of expression rows without this table's rows.
  std::memcpy(t.origTableName, r.name[no], 8);
  std::memcpy(t.tableName, r.name[no], 8);
  storage::SysChain exprs;
  int expr_table = 0;
  if (new_expr_chain(false, exprs, expr_table) != 0) {
    restore_catalog();
    return -1;
  }
  char compcols_name[8];
  if (expr_table != 0) std::memcpy(compcols_name, r.name[expr_table], 8);
  CHTABL(r.first_col[no], r.col_count[no], no);
  if (expr_table != 0) name_chain(compcols_name, exprs);
  storage::DBSTATE.changed = 1;
  return commit_change();
}

void RMREL() {
  char name[8];
  int no = 0;
  for (;;) {
    GTRELS(1, 2, name, no);
    if (no == 0) return;
    // A view that uses the table (or a view table that cannot be read)
    // keeps it.
    if (storage::okremt(name) == 0) {
      ui::errmsg(330);
      continue;
    }
    break;
  }
  ui::bld24(33);
  ui::bottom();
  if (storage::RELTAB.row_count[no] != 0) {
    ui::setcur(20, 1);
    ui::msgshw(246);
  }
  ui::msgvar_text(8, name, 8, 247);
  ui::setcur(22, 1);
  ui::msgshw(380);
  ui::setcur(21, 1);
  ui::msgshw(247);
  // Enter or the yes letter removes, Esc or the no letter keeps.
  for (;;) {
    int key = ui::spchin();
    int letter = ui::yesno_letter(key);
    if (key == ui::KEYCOD.esc || letter == 0) break;
    if (key == ui::KEYCOD.f[10]) {
      ui::apxhlp("131", 0, 0, 0);
      continue;
    }
    if (key == ui::KEYCOD.enter || letter == 1) {
      (void)rmrel_commit(no);
      break;
    }
    ui::beep();
  }
  ui::apxclr(20, 22);
}

}  // namespace define
