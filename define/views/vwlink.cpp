// The view's tables and columns: the link check (ckview), the
// column-to-table matrix (ccview), the table list (ctview), removing a
// column (bmview) or a table, adding tables and columns, the row words, and
// finding every catalog number again by name after the catalog changed.
#include <cstring>

#include "define/views/views.h"
#include "core/chrtab.h"
#include "core/shared.h"
#include "core/text.h"
#include "storage/catalog/catalog.h"
#include "storage/systables/sysrows.h"
#include "ui/messages/message.h"
#include "values/types.h"

namespace define {

namespace {

// The view table slot (0-based) whose columns hold ATTTAB index c, or -1.
int owner_slot(int c) {
  const storage::RelTab& r = storage::RELTAB;
  for (int j = 0; j < VIEWST.tableCount; ++j) {
    int t = ViewWork.tableNos[j];
    if (t >= 1 && t <= r.count && c >= r.first_col[t] && c < r.first_col[t] + r.col_count[t]) return j;
  }
  return -1;
}

int find(int* parent, int x) {
  while (parent[x] != x) x = parent[x] = parent[parent[x]];
  return x;
}

void move_column(int to, int from) {
  std::memcpy(ViewWork.columnNames[to], ViewWork.columnNames[from], 8);
  std::memcpy(ViewWork.columnTables[to], ViewWork.columnTables[from], sizeof ViewWork.columnTables[0]);
  ViewWork.sourceColumn[to] = ViewWork.sourceColumn[from];
}

void blank_column(int k) {
  core::blank(ViewWork.columnNames[k], 8);
  std::memset(ViewWork.columnTables[k], 0, sizeof ViewWork.columnTables[0]);
  ViewWork.sourceColumn[k] = 0;
}

// Removes table slot j from the list (the following move up); the matrix
// is not touched.
void drop_slot(int j) {
  for (int i = j; i + 1 < VIEWST.tableCount; ++i) {
    std::memcpy(ViewWork.tableNames[i], ViewWork.tableNames[i + 1], 8);
    ViewWork.tableNos[i] = ViewWork.tableNos[i + 1];
  }
  --VIEWST.tableCount;
  core::blank(ViewWork.tableNames[VIEWST.tableCount], 8);
  ViewWork.tableNos[VIEWST.tableCount] = 0;
}

// Drops the columns that no view table provides.
void drop_orphans() {
  for (int k = VIEWST.columnCount; k >= 1; --k) {
    bool any = false;
    for (int j = 0; j < kViewTables; ++j) any = any || ViewWork.columnTables[k - 1][j] != 0;
    if (!any) bmview(k);
  }
}

}  // namespace

bool vwlinked(int mode, int x) {
  const int n = VIEWST.tableCount;
  if (n <= 1) return true;
  int parent[kViewTables];
  bool provides[kViewTables] = {};
  for (int j = 0; j < n; ++j) parent[j] = j;
  for (int k = 0; k < VIEWST.columnCount; ++k) {
    if (mode == 1 && k == x - 1) continue;
    int first = -1;
    for (int j = 0; j < n; ++j) {
      if (ViewWork.columnTables[k][j] == 0 || (mode == 2 && j == x - 1)) continue;
      provides[j] = true;
      if (first < 0) first = j;
      else parent[find(parent, j)] = find(parent, first);
    }
  }
  // In mode 1 a table left without any column leaves the view with the
  // column; in mode 2 every other table stays.
  int root = -1;
  for (int j = 0; j < n; ++j) {
    if (mode == 2 && j == x - 1) continue;
    if (mode == 1 && !provides[j]) continue;
    int r = find(parent, j);
    if (root < 0) root = r;
    else if (r != root) return false;
  }
  return true;
}

bool ckview(int mode, int x) {
  if (vwlinked(mode, x)) return true;
  ui::errmsg(mode == 1 ? 297 : 298);
  return false;
}

void ccview() {
  for (int k = 0; k < VIEWST.columnCount; ++k) {
    const char* name = ViewWork.columnNames[k];
    // The source stays with its table while that table is in the view;
    // otherwise the first table that has the column gives it.
    const int was = owner_slot(ViewWork.sourceColumn[k]);
    int source = 0;
    for (int j = 0; j < kViewTables; ++j) {
      int c = j < VIEWST.tableCount ? vwcolumn(ViewWork.tableNos[j], name) : 0;
      ViewWork.columnTables[k][j] = static_cast<int16_t>(c != 0 ? ViewWork.tableNos[j] : 0);
      if (c != 0 && (source == 0 || j == was)) source = c;
    }
    if (was >= 0 && ViewWork.columnTables[k][was] != 0) source = vwcolumn(ViewWork.tableNos[was], name);
    ViewWork.sourceColumn[k] = static_cast<int16_t>(source);
  }
}

void ctview() {
  for (int j = VIEWST.tableCount - 1; j >= 0; --j) {
    bool used = false;
    for (int k = 0; k < VIEWST.columnCount && !used; ++k) used = ViewWork.columnTables[k][j] != 0;
    if (used) continue;
    for (int k = 0; k < VIEWST.columnCount; ++k) {
      for (int i = j; i + 1 < kViewTables; ++i) ViewWork.columnTables[k][i] = ViewWork.columnTables[k][i + 1];
      ViewWork.columnTables[k][kViewTables - 1] = 0;
    }
    drop_slot(j);
  }
}

void bmview(int k) {
  if (k < 1 || k > VIEWST.columnCount) return;
  for (int i = k - 1; i + 1 < VIEWST.columnCount; ++i) move_column(i, i + 1);
  --VIEWST.columnCount;
  blank_column(VIEWST.columnCount);
}

void rmvtab(int k) {
  if (k < 1 || k > VIEWST.tableCount) return;
  drop_slot(k - 1);
  ccview();
  drop_orphans();
}

int advtab(int t) {
  for (int j = 0; j < VIEWST.tableCount; ++j)
    if (ViewWork.tableNos[j] == t) return j + 1;
  if (VIEWST.tableCount >= kViewTables) return 0;
  int j = VIEWST.tableCount++;
  ViewWork.tableNos[j] = static_cast<int16_t>(t);
  std::memcpy(ViewWork.tableNames[j], storage::RELTAB.name[t], 8);
  return j + 1;
}

int vwwords() {
  int words = 0;
  for (int k = 0; k < VIEWST.columnCount; ++k) words += storage::lenatt(ViewWork.sourceColumn[k]);
  return words;
}

bool advcol(int c) {
  if (VIEWST.columnCount >= kViewColumns) return false;
  if (vwwords() + storage::lenatt(c) >= storage::kMaxRowWords) return false;
  for (int k = 0; k < VIEWST.columnCount; ++k)
    if (core::streq(ViewWork.columnNames[k], storage::ATTTAB.name[c], 8)) return true;
  int k = VIEWST.columnCount++;
  std::memcpy(ViewWork.columnNames[k], storage::ATTTAB.name[c], 8);
  ViewWork.sourceColumn[k] = static_cast<int16_t>(c);
  ccview();
  return true;
}

void vwrenum() {
  int slot[kViewColumns];
  for (int k = 0; k < VIEWST.columnCount; ++k) slot[k] = owner_slot(ViewWork.sourceColumn[k]);
  // Table numbers by name; a table that is gone leaves the view.
  for (int j = VIEWST.tableCount - 1; j >= 0; --j) {
    int t = vwtable(ViewWork.tableNames[j]);
    ViewWork.tableNos[j] = static_cast<int16_t>(t);
    if (t != 0) continue;
    for (int k = 0; k < VIEWST.columnCount; ++k) {
      if (slot[k] == j) slot[k] = -1;
      else if (slot[k] > j) --slot[k];
    }
    drop_slot(j);
  }
  for (int k = 0; k < VIEWST.columnCount; ++k)
    ViewWork.sourceColumn[k] =
        static_cast<int16_t>(slot[k] >= 0 ? vwcolumn(ViewWork.tableNos[slot[k]], ViewWork.columnNames[k]) : 0);
  ccview();
  drop_orphans();
  int t = 0;
  storage::ifind(&storage::RELTAB.name[1], storage::RELTAB.count, core::keyword(storage::kViewDefKeyword), 8, t);
  VIEWST.defTableNo = static_cast<int16_t>(t);
  t = 0;
  storage::ifind(&storage::RELTAB.name[1], storage::RELTAB.count, core::keyword(storage::kViewCondKeyword), 8, t);
  VIEWST.condTableNo = static_cast<int16_t>(t);
}

}  // namespace define
