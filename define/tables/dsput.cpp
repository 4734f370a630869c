// dsput, dsshow, dsmenu: the list of columns removed while a table is
// edited, shown in a box under the column row and offered back for
// re-insertion.  clrds (empty the list) lives with the work area.
#include <cstdlib>
#include <cstring>

#include "define/session/definition.h"
#include "define/tables/exprlink.h"
#include "define/tables/tablework.h"
#include "ui/help/help.h"
#include "ui/input/input.h"
#include "ui/menus/menu.h"
#include "ui/messages/message.h"
#include "ui/screen/screen.h"
#include "core/text.h"

namespace define {

namespace {

constexpr int kBoxRow = 18;

// Starts the box menu of the removed columns; kind 1 lets the user pick,
// -1 only draws it.
void build_box(int kind) {
  char title[80];
  int tlen = ui::msgtxt(title, 248, 80);
  ui::inmenu(title, tlen, kBoxRow, 0, 1, kind, 4);
  const RemovedColumns& r = RemovedColumnList;
  for (int k = 0; k < r.count; ++k) ui::ldmenu(r.name[k], core::lenb(r.name[k], 8), k + 1);
}

void drop_entry(int k) {
  RemovedColumns& r = RemovedColumnList;
  for (int j = k; j + 1 < r.count; ++j) {
    std::memcpy(r.name[j], r.name[j + 1], 8);
    r.type[j] = r.type[j + 1];
    r.length[j] = r.length[j + 1];
    r.index[j] = r.index[j + 1];
    r.origPos[j] = r.origPos[j + 1];
    std::memcpy(r.exprText[j], r.exprText[j + 1], kExprTextLen);
    r.exprLen[j] = r.exprLen[j + 1];
  }
  --r.count;
}

// The checks on re-inserting entry k at pos: the refusing message, or 0.
// A computed entry's expression is parsed again and checked against the
// columns before pos; on success it is left in the work expression.
int refusal(int pos, int k) {
  const TableWorkArea& t = TableWork;
  const RemovedColumns& r = RemovedColumnList;
  if (t.colCount >= kMaxTableCols) return 236;
  bool computed = r.type[k] < 0;
  int others = t.computedCount - (t.colType[pos] < 0 && pos <= t.colCount ? 1 : 0);
  if (computed && others >= kMaxComputed) return 327;
  for (int j = 1; j <= t.colCount; ++j)
    if (j != pos && core::streq(t.colName[j], r.name[k], 8)) return 238;
  if (sztabl(pos, tablen(r.type[k], r.length[k])) > kRowWordsLimit) return 240;
  if (computed) {
    int type = 0;
    if (r.exprLen[k] <= 0 || build_expr(r.exprText[k], r.exprLen[k], type) != 0) return 326;
    if (chkexp(pos) != 0) return -1;  // its message is shown
  }
  return 0;
}

}  // namespace

void dsput(int pos, int& status) {
  TableWorkArea& t = TableWork;
  RemovedColumns& r = RemovedColumnList;
  status = 0;
  if (core::lenb(t.colName[pos], 8) == 0) return;
  if (r.count >= r.capacity) {
    ui::bld24(34);
    ui::setcur(21, 1);
    ui::msgshw(249);
    for (;;) {
      int key = ui::spchin();
      if (key == ui::KEYCOD.esc) {
        ui::apxclr(21, 22);
        status = 1;
        return;
      }
      if (key == ui::KEYCOD.enter) break;
    }
    clrds();
    ui::apxclr(21, 22);
  }
  int k = r.count;
  std::memcpy(r.name[k], t.colName[pos], 8);
  r.type[k] = t.colType[pos];
  r.length[k] = t.colLength[pos];
  r.index[k] = t.colIndex[pos];
  r.origPos[k] = t.colOrigPos[pos];
  core::blank(r.exprText[k], kExprTextLen);
  r.exprLen[k] = 0;
  if (t.colType[pos] < 0) {
    if (t.exprHandle[pos] != 0 && print_expr(t.exprHandle[pos], r.exprText[k]) == 0)
      r.exprLen[k] = static_cast<int16_t>(core::lenb(r.exprText[k], kExprTextLen));
    release_expr(pos);
    if (t.computedCount > 0) --t.computedCount;
  }
  ++r.count;
}

void dsshow() {
  if (RemovedColumnList.count <= 0) return;
  build_box(-1);
  int choice = 0, key = 0;
  ui::picks(choice, key, nullptr);
}

void dsmenu(int pos, int& result) {
  TableWorkArea& t = TableWork;
  RemovedColumns& r = RemovedColumnList;
  const ui::KeyCod& kc = ui::KEYCOD;
  result = 1;
  if (r.count <= 0) {
    ui::beep();
    return;
  }
  int choice = 1;
  int key = 0;
  ui::bld24(40);  // a menu whose Shift-F5 undoes every change
  for (;;) {
    build_box(1);
    char text[80];
    ui::picks(choice, key, text);
    if (key == kc.esc || choice == 0) return;
    if (key == ui::kHelpKey) {
      ui::apxhlp("132", 0, 0, 0);
      continue;
    }
    if (key == kc.f[3]) {
      F3LIST();
      continue;
    }
    if (key == kc.shift_f[5]) {
      result = 2;
      return;
    }
    if (key != 0) {
      ui::beep();
      continue;
    }
    break;
  }
  int k = choice - 1;
  int refused = refusal(pos, k);
  if (refused > 0) ui::errmsg(refused);
  if (refused != 0) return;

  int handle = 0;
  if (r.type[k] < 0 && store_expr(handle) != 0) return;
  if (t.exprHandle[pos] != 0) release_expr(pos);
  std::memcpy(t.colName[pos], r.name[k], 8);
  t.colType[pos] = r.type[k];
  t.colLength[pos] = r.length[k];
  t.colIndex[pos] = r.index[k];
  t.colOrigPos[pos] = r.origPos[k];
  t.exprHandle[pos] = static_cast<int16_t>(handle);
  t.exprChanged[pos] = r.type[k] < 0 ? 1 : 0;
  coltxt(pos);
  if (pos > t.colCount) t.colCount = static_cast<int16_t>(pos);
  sctabl();
  drop_entry(k);
  result = 0;
}

}  // namespace define
