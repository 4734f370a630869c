// Mdview: the view editor - the name, then the view's tables and columns:
// the table menu (tbview), the column menu (clview), removing a column or
// a table while the rest stays linked.
#include <cstring>

#include "define/session/definition.h"
#include "define/rules/rulext.h"
#include "define/rules/rulinv.h"
#include "define/tables/tablework.h"
#include "define/views/views.h"
#include "core/shared.h"
#include "core/chrtab.h"
#include "core/text.h"
#include "storage/catalog/catalog.h"
#include "ui/help/help.h"
#include "ui/input/input.h"
#include "ui/menus/menu.h"
#include "ui/messages/message.h"
#include "ui/screen/screen.h"

namespace define {

// Set to reload only while RELFIL runs the name step in Mdview, and null again afterwards.
extern void (*RELFIL_VIEW_RELOAD)();

namespace {

constexpr int kMenuRow = 9;
constexpr int kPromptRow = 21;

void clear_menu() { ui::apxclr(kMenuRow, 23); }

bool in_view(const char name[8]) {
  for (int k = 0; k < VIEWST.columnCount; ++k)
    if (core::streq(ViewWork.columnNames[k], name, 8)) return true;
  return false;
}

// Compares catalog numbers, so tableNos must be current; only its first tableCount entries count.
bool in_tables(int t) {
  for (int j = 0; j < VIEWST.tableCount; ++j)
    if (ViewWork.tableNos[j] == t) return true;
  return false;
}

// Whether table t has a column the view already has.
bool links(int t) {
  // The columns of a table are consecutive in ATTTAB: first column 12 and column count 4 mean
  // entries 12 to 15. The loop also stops at the end of ATTTAB.
  const storage::RelTab& r = storage::RELTAB;
  for (int c = r.first_col[t]; c < r.first_col[t] + r.col_count[t] && c <= storage::ATTTAB.count; ++c)
    if (c >= 1 && in_view(storage::ATTTAB.name[c])) return true;
  return false;
}

// Whether table t has a column the view could still take from it.
bool has_free_column(int t) {
  const storage::RelTab& r = storage::RELTAB;
  const storage::AttTab& a = storage::ATTTAB;
  for (int c = r.first_col[t]; c < r.first_col[t] + r.col_count[t] && c <= a.count; ++c)
    if (c >= 1 && !rlhide(a.name[c], 1) && !in_view(a.name[c])) return true;
  return false;
}

// The limits checked before each column is added; 0 or the message.
int column_limit(int c) {
  // A column name the view already has takes no further room, so none of the limits apply to it.
  if (in_view(storage::ATTTAB.name[c])) return 0;
  if (VIEWST.columnCount >= kViewColumns) return 315;
  // The view's columns need ATTTAB entries of their own when it is stored. With three entries
  // free, a view of two columns may take a third, but a view of three is refused.
  if (storage::ATTTAB.count + VIEWST.columnCount + 1 > storage::kMaxColumns) return 237;
  if (vwwords() + storage::lenatt(c) >= storage::kMaxRowWords) return 301;
  return 0;
}

// Adds column c of table t; false (message shown) at a limit.
bool take(int t, int c) {
  // All limits are checked before anything is changed, so a refused column leaves the tables and
  // columns of the view as they were.
  int refused = column_limit(c);
  if (refused != 0) {
    ui::errmsg(refused);
    return false;
  }
  (void)advtab(t);
  (void)advcol(c);
  // Another table of the view may provide the new column too, or the new table may provide older
  // columns, so the links are rebuilt for the whole view.
  ccview();
  return true;
}

// Enter or F1 in the grid, and while the view has no column.
void add_columns() {
  // These two limits are tested before the menus open, so the user does not choose a table only to
  // find that no column can be added. The row width depends on the column and is left to
  // column_limit.
  if (VIEWST.columnCount >= kViewColumns) {
    ui::errmsg(315);
    return;
  }
  if (storage::ATTTAB.count + VIEWST.columnCount + 1 > storage::kMaxColumns) {
    ui::errmsg(237);
    return;
  }
  int t = 0;
  if (!tbview(t)) return;
  (void)clview(t);
  // With no columns left the cursor may not point at one; the grid needs a column number of at
  // least 1.
  if (VWCUR.column < 1) VWCUR.column = 1;
  dcview();
}

// Drops the edits made so far. A view that was stored before is read again by its stored name; a
// new one has a blank stored name and becomes empty.
void reload() {
  if (core::lenb(VIEWST.storedName, 8) != 0) {
    ldview();
  } else {
    zcview();
  }
  VWCUR = ViewCursor{};
  drview();
}

void move(int delta, bool to_end, bool to_start) {
  // A reference, so the final assignment moves the cursor of whichever area is active.
  int16_t& pos = VWCUR.area == 0 ? VWCUR.column : VWCUR.table;
  const int last = VWCUR.area == 0 ? VIEWST.columnCount : VIEWST.tableCount;
  if (last < 1) {
    ui::beep();
    return;
  }
  int p = pos;
  if (to_start) p = 1;
  else if (to_end) p = last;
  else p += delta;
  // The cursor does not wrap: on column 5 of 5, a step right gives 6, which beeps and leaves the
  // position alone.
  if (p < 1 || p > last) {
    ui::beep();
    return;
  }
  pos = static_cast<int16_t>(p);
}

}  // namespace

bool tbview(int& table) {
  const storage::RelTab& r = storage::RELTAB;
  table = 0;
  rlmenu(258, kMenuRow, 24);
  // Maps menu positions to catalog numbers, which differ because unsuitable tables are skipped.
  int16_t listed[storage::kMaxTables + 1];
  int n = 0;
  // A table already in the view is offered again while it has columns the
  // view has not taken; a new one while the view has room for a table and
  // (unless the view is empty) shares a column with it.
  for (int t = 1; t <= r.count && t <= storage::kMaxTables; ++t) {
    // Passes only an entry that vwtable finds under its own name, which leaves out views and
    // hidden tables.
    if (vwtable(r.name[t]) != t) continue;
    if (in_tables(t)) {
      if (!has_free_column(t)) continue;
    } else if (VIEWST.tableCount >= kViewTables || (VIEWST.tableCount > 0 && !links(t))) {
      continue;
    }
    if (!rlroom(8, 0)) break;
    listed[n++] = static_cast<int16_t>(t);
    ui::ldmenu(r.name[t], 8, ui::MNUDEF.count + 1);
  }
  if (n == 0) {
    clear_menu();
    ui::errmsg(307);
    return false;
  }
  int choice = 1;
  Leave how;
  // Reset has no meaning in this menu and only asks again, so what follows sees a choice or Esc.
  do how = rlpick(choice, "184", kChooserKeys);
  while (how == Leave::Reset);
  clear_menu();
  if (how == Leave::Esc) return false;
  table = listed[choice - 1];
  return true;
}

// Offers the columns of table t again after each one taken, until the user leaves, a limit is met
// or the whole list is taken. True means that the view gained at least one column.
bool clview(int t) {
  const storage::RelTab& r = storage::RELTAB;
  const storage::AttTab& a = storage::ATTTAB;
  const int tables_before = VIEWST.tableCount;
  const int columns_before = VIEWST.columnCount;
  for (bool more = true; more;) {
    ui::msgvar_text(0, r.name[t], core::lenb(r.name[t], 8), 300);
    rlmenu(300, kMenuRow, 24);
    int16_t listed[storage::kMaxColumns + 1];
    int n = 0;
    for (int c = r.first_col[t]; c < r.first_col[t] + r.col_count[t] && c <= a.count; ++c) {
      // Three places are held back for the fixed items below. A column that finds no room in the
      // menu can still be added by typing its name.
      if (c < 1 || rlhide(a.name[c], 1) || in_view(a.name[c]) || !rlroom(8, 3)) continue;
      listed[n++] = static_cast<int16_t>(c);
      ui::ldmenu(a.name[c], 8, ui::MNUDEF.count + 1);
    }
    ui::ldmmsg(45);
    ui::ldmmsg(44);
    ui::ldmmsg(46);
    int choice = 1;
    Leave how;
    do how = rlpick(choice, "185", kChooserKeys);
    while (how == Leave::Reset);
    clear_menu();
    // The fixed items follow the n columns. With n = 4, items 1 to 4 are columns, 5 asks for a
    // name, 6 takes all that are listed and 7 leaves.
    if (how == Leave::Esc || choice == n + 3) break;
    if (choice <= n) {
      // A refusal at a limit also ends the menu, since take returns false.
      more = take(t, listed[choice - 1]);
    } else if (choice == n + 1) {
      char name[8];
      core::blank(name, 8);
      how = rlask(47, kPromptRow, name, 8, "186");
      ui::apxclr(kPromptRow, kPromptRow + 1);
      // Leaving the name prompt goes back to the column menu, not out of it.
      if (how != Leave::Chosen) continue;
      int c = vwcolumn(t, name);
      if (c == 0) {
        ui::msgvar_text(0, name, core::lenb(name, 8), 288);
        ui::errmsg(288);
        continue;
      }
      more = take(t, c);
    } else {
      // Every remaining column, each checked against the limits.
      for (int k = 0; k < n; ++k)
        if (!take(t, listed[k])) break;
      more = false;
    }
    dcview();
  }
  // A table chosen and left without a column of its own does not join.
  if (VIEWST.columnCount == columns_before && VIEWST.tableCount > tables_before) {
    while (VIEWST.tableCount > tables_before) rmvtab(VIEWST.tableCount);
    // The links must no longer record the tables just removed. Typing the name of a column the
    // view already has can lead here, because column_limit passes it and take then adds the table.
    ccview();
  }
  return VIEWST.columnCount > columns_before;
}

// Works on ViewWork only and stores nothing. It returns no result: adview and edview look at
// columnCount afterwards and give up when it is 0.
void Mdview() {
  const ui::KeyCod& k = ui::KEYCOD;
  VWCUR = ViewCursor{};
  ui::msgvar_text(8, ViewWork.viewName, core::lenb(ViewWork.viewName, 8), 413);
  ui::msgvar_text(8, ViewWork.viewName, core::lenb(ViewWork.viewName, 8), 210);
  core::blank(ui::SCRTXT.status, 80);
  ui::msgtxt(ui::SCRTXT.status, 413, 80);
  ui::apxclr(1, 1);
  ui::setcur(1, 1);
  ui::msgshw(299);
  // The hook must be in place before RELFIL starts and is cleared as soon as it returns.
  RELFIL_VIEW_RELOAD = reload;
  int result = 0;
  RELFIL(ViewWork.viewName, result, VIEWST.viewNo, 2);
  RELFIL_VIEW_RELOAD = nullptr;
  ui::apxclr(1, 1);
  // Esc at the name skips the column editor and leaves the tables and columns as loaded.
  if (result == k.esc) return;
  // The name may be new or changed.
  ui::msgvar_text(8, ViewWork.viewName, core::lenb(ViewWork.viewName, 8), 413);
  ui::msgvar_text(8, ViewWork.viewName, core::lenb(ViewWork.viewName, 8), 210);
  core::blank(ui::SCRTXT.status, 80);
  ui::msgtxt(ui::SCRTXT.status, 413, 80);
  ui::bottom();
  // A view without columns has nothing to move over, so the menus open at once; if the user still
  // takes none, the editor ends.
  if (VIEWST.columnCount == 0) add_columns();
  if (VIEWST.columnCount == 0) return;
  for (;;) {
    ui::bld24(VWCUR.area == 0 ? 36 : 37);
    ui::msgvar_text(8, ViewWork.viewName, core::lenb(ViewWork.viewName, 8), 213);
    ui::msgvar_int(7, VWCUR.column, 213);
    core::blank(ui::SCRTXT.status, 80);
    ui::msgtxt(ui::SCRTXT.status, 414, 80);
    ui::bottom();
    ui::apxclr(1, 1);
    ui::setcur(1, 1);
    ui::msgshw(332);
    // Drawn before the cursor is placed, because drawing the cells moves the screen cursor.
    dcview();
    if (VWCUR.area == 0) {
      // Same layout as dcview: 14 columns a page, 7 a row, 11 positions apart. Column 10 gives i =
      // 9, so row 15 and position 25; column 24 lands there too, on the second page.
      const int i = (VWCUR.column - 1) % 14;
      ui::setcur(9 + i / 7 * 6, 3 + i % 7 * 11);
    } else {
      ui::setcur(7, 3 + 12 * (VWCUR.table - 1));
    }
    int key = ui::spchin();
    if (key == k.esc) break;
    if (key == k.right || key == k.tab || key == k.space) move(1, false, false);
    else if (key == k.left || key == k.shift_tab) move(-1, false, false);
    else if (key == k.home) move(0, false, true);
    else if (key == k.end) move(0, true, false);
    else if (key == k.down || key == k.pgdn || key == k.up || key == k.pgup) VWCUR.area = VWCUR.area == 0 ? 1 : 0;
    else if (key == k.shift_f[10]) ui::tgl24();
    else if (key == k.f[3]) rllist();
    else if (key == ui::kHelpKey) ui::apxhlp(VWCUR.area == 0 ? "194" : "193", 0, 0, 0);
    else if (key == k.shift_f[5]) reload();
    else if (key == k.f[8] && core::DEBUGL.level > 3) {
      // the dump key does nothing
    } else if (key == k.f[2] && VWCUR.area == 0) {
      // ckview tests the view as it would be without the column, before anything is removed. When
      // the rest would not stay linked it has shown a message and the view is unchanged.
      if (VWCUR.column < 1 || VWCUR.column > VIEWST.columnCount || !ckview(1, VWCUR.column)) continue;
      bmview(VWCUR.column);
      // The removed column may have been the last one a table provided, so the table list is
      // rebuilt from the columns that remain.
      ctview();
      // Deleting the last of six columns moves the cursor from 6 to 5; in an empty view it rests
      // on 1.
      if (VWCUR.column > VIEWST.columnCount) VWCUR.column = VIEWST.columnCount > 0 ? VIEWST.columnCount : 1;
      if (VIEWST.columnCount == 0) add_columns();
      if (VIEWST.columnCount == 0) break;
    } else if (key == k.f[2] && VWCUR.area == 1) {
      if (VWCUR.table < 1 || VWCUR.table > VIEWST.tableCount || !ckview(2, VWCUR.table)) continue;
      rmvtab(VWCUR.table);
      if (VWCUR.table > VIEWST.tableCount) VWCUR.table = VIEWST.tableCount > 0 ? VIEWST.tableCount : 1;
      // rmvtab also removes columns that no other table provides, so the column cursor needs the
      // same correction as the table cursor.
      if (VWCUR.column > VIEWST.columnCount) VWCUR.column = VIEWST.columnCount > 0 ? VIEWST.columnCount : 1;
      if (VIEWST.columnCount == 0) add_columns();
      if (VIEWST.columnCount == 0) break;
    } else if ((key == k.enter || key == k.f[1]) && VWCUR.area == 0) {
      add_columns();
    } else {
      ui::beep();
    }
  }
}

}  // namespace define
