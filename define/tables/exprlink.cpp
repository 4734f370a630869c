// The expression services of the table screens: the in-memory store seen
// through the work area's handles, the reference rule of computed columns,
// renames of the columns they use.
#include <cstring>

#include "core/text.h"
#include "define/tables/exprlink.h"
#include "define/tables/tablework.h"
#include "expr/store/compcols.h"
#include "expr/parse/exppar.h"
#include "expr/eval/expval.h"
#include "expr/store/expwrk.h"
#include "storage/catalog/catalog.h"
#include "ui/messages/message.h"

namespace define {

namespace {

// Position of the column named `name` on the screen, 0 when none.
int screen_column(const char name[8]) {
  const TableWorkArea& t = TableWork;
  for (int j = 1; j <= t.colCount; ++j)
    if (core::lenb(t.colName[j], 8) > 0 && core::streq(t.colName[j], name, 8)) return j;
  return 0;
}

// True when a table of the catalog other than the one on the screen (views
// excepted) has a column of this name.
bool column_elsewhere(const char name[8]) {
  const storage::RelTab& r = storage::RELTAB;
  const storage::AttTab& a = storage::ATTTAB;
  for (int k = 1; k <= r.count; ++k) {
    if (k == TableWork.tableNo || r.row_count[k] == -1) continue;
    int first = r.first_col[k], count = r.col_count[k];
    if (count <= 0 || first < 1 || first + count - 1 > a.count) continue;
    int idx = 0;
    if (storage::ifind(a.name + first, count, name, 8, idx) != 0) return true;
  }
  return false;
}

}  // namespace

bool scrcol(const char name[8], int& type, int& position, int& length) {
  int j = screen_column(name);
  if (j == 0) return false;
  type = TableWork.colType[j];
  position = TableWork.colWordPos[j];
  length = TableWork.colLength[j];
  return true;
}

bool isresv(const char* name, int len) { return expr::isresv(name, len); }

int build_expr(const char* text, int len, int& type) {
  int status = 0;
  expr::expbld(text, len, -1, type, status);
  return status;
}

int work_text_length() { return expr::exptxl(); }

int print_work_expr(char* text) {
  core::blank(text, kExprTextLen);
  int len = kExprTextLen, status = 0;
  expr::expprt(text, len, status);
  if (status != 0) core::blank(text, kExprTextLen);
  return status;
}

int print_expr(int handle, char* text) {
  int status = 0;
  expr::expfet(handle, status);
  if (status != 0) {
    core::blank(text, kExprTextLen);
    return status;
  }
  return print_work_expr(text);
}

void reopen_store() {
  expr::expclo();
  int status = 0;
  expr::expopn(2048, status);
}

void release_expr(int pos) {
  TableWorkArea& t = TableWork;
  int h = t.exprHandle[pos];
  t.exprHandle[pos] = 0;
  if (h <= 0) return;
  expr::exprel(h);
  for (int j = 1; j <= kMaxTableCols; ++j)
    if (t.exprHandle[j] > h) --t.exprHandle[j];
}

int store_expr(int& handle) {
  int status = 0;
  expr::expsto(handle, status);
  if (status == 0 && handle == 0) {
    // An empty token list is not stored; a computed column needs one.
    ui::errmsg(2138);
    return -1;
  }
  return status;
}

bool refers_to(int handle, const char name[8]) {
  int status = 0;
  expr::expfet(handle, status);
  if (status != 0) return false;
  for (int k = 0; k < expr::EXPWRK.nref; ++k)
    if (core::streq(expr::EXPWRK.ref[k].name, name, 8)) return true;
  return false;
}

int chkexp(int pos) {
  const expr::ExpWrk& w = expr::EXPWRK;
  for (int k = 0; k < w.nref; ++k) {
    const expr::RefEntry& r = w.ref[k];
    // Today, the time of day and pi are always at hand.
    if (r.type < 0 && r.position >= 1 && r.position <= 3) continue;
    int j = screen_column(r.name);
    if (j == 0 || j >= pos) {
      // 288 guards a store this screen did not fill: the expression was
      // just parsed against the screen's columns, and no variable past the
      // three predefined ones exists in this program.
      int message = j == 0 ? 288 : 261;
      ui::msgvar_text(0, r.name, core::lenb(r.name, 8), message);
      ui::errmsg(message);
      return -1;
    }
  }
  return 0;
}

void fixexp(int pos, const char new_name[8]) {
  TableWorkArea& t = TableWork;
  char old[8];
  std::memcpy(old, t.colName[pos], 8);
  for (int j = pos + 1; j <= t.colCount; ++j) {
    if (t.colType[j] >= 0 || t.exprHandle[j] == 0) continue;
    int status = 0;
    expr::expfet(t.exprHandle[j], status);
    if (status != 0) continue;
    bool changed = false;
    for (int k = 0; k < expr::EXPWRK.nref; ++k) {
      expr::RefEntry& r = expr::EXPWRK.ref[k];
      if (r.type >= 0 && core::streq(r.name, old, 8)) {
        std::memcpy(r.name, new_name, 8);
        changed = true;
      }
    }
    if (changed) expr::expbck(t.exprHandle[j], status);
  }
}

int okrnmc(int pos) {
  const TableWorkArea& t = TableWork;
  for (int j = pos + 1; j <= t.colCount; ++j) {
    if (t.colType[j] >= 0 || t.exprHandle[j] == 0) continue;
    if (refers_to(t.exprHandle[j], t.colName[pos]) && column_elsewhere(t.colName[j])) return 0;
  }
  return 1;
}

// The row-file window the expression table is read and written through.
constexpr int kExprWindow = 3;

int load_expr(int pos) {
  TableWorkArea& t = TableWork;
  int status = 0;
  expr::expget(kExprWindow, t.colName[pos], t.tableName, status);
  if (status != 0) return -1;
  int handle = 0;
  if (store_expr(handle) != 0) return -1;
  t.exprHandle[pos] = static_cast<int16_t>(handle);
  return 0;
}

int get_expr(const char column[8], const char table[8]) {
  int status = 0;
  expr::expget(kExprWindow, column, table, status);
  return status;
}

int ensure_compcols() {
  int status = 0;
  const char* name = TableWork.tableName;
  expr::expput(0, name, name, status);
  return status;
}

int save_expr(int handle, const char column[8], const char table[8]) {
  int status = 0;
  expr::expfet(handle, status);
  if (status != 0) return -1;
  expr::expput(kExprWindow, column, table, status);
  return status;
}

void drop_exprs(const char table[8]) { expr::cadrmr(kExprWindow, table); }

int compcols_no() {
  int idx = 0;
  return storage::ifind(storage::RELTAB.name + 1, storage::RELTAB.count, "COMPCOLS", 8, idx);
}

}  // namespace define
