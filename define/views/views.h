// Views: named selections of up to 80 columns from up to five linked
// tables, with up to ten conditions.  A view is a catalog entry with row
// count -1 plus rows of the two hidden view tables (keywords 119 and 120,
// columns keywords 121..128).  The views menu, its screens, and the reading
// and writing of a view's rows.
#pragma once

#include <cstdint>

#include "storage/systables/sysrows.h"

namespace define {

inline constexpr int kViewTables = 5;
inline constexpr int kViewColumns = 80;
inline constexpr int kViewConds = 10;
inline constexpr int kViewValueLen = storage::kViewValueLen;
inline constexpr int kViewDefWords = storage::kViewDefWords;    // view, column, table: TEXT 8 each
inline constexpr int kViewCondWords = storage::kViewCondWords;  // view, connector, column, operator, value

// The view being edited.
struct ViewWorkArea {
  char viewName[8];
  char tableNames[kViewTables][8];
  char columnNames[kViewColumns][8];
  int16_t columnTables[kViewColumns][kViewTables];  // catalog numbers, 0 = none
  int16_t sourceColumn[kViewColumns];               // ATTTAB index giving type and length
  int16_t tableNos[kViewTables];
  char connector[kViewConds][8];
  char condColumn[kViewConds][8];
  char condOp[kViewConds][8];
  char condValue[kViewConds][kViewValueLen];
};

// The views block shared by the view modules.
struct ViewState {
  int16_t columnCount = 0;
  int16_t conditionCount = 0;
  int16_t tableCount = 0;
  int16_t defTableNo = 0;
  int16_t condTableNo = 0;
  int16_t viewNo = 0;
  char readPassword[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  char modifyPassword[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  char storedName[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
};

// Where the editor's cursor is: area 0 the column grid, 1 the table list;
// column and table 1-based.
struct ViewCursor {
  int16_t area = 0;
  int16_t column = 1;
  int16_t table = 1;
};

extern ViewWorkArea ViewWork;
extern ViewCursor VWCUR;
extern ViewState VIEWST;

// The views menu (definition menu item 2) and its actions.
void doview();
// Finds or creates both view tables; defTableNo and condTableNo, both 0
// when views cannot be used (the user has seen why).
void viewtb();
void adview();
void edview();
void rmview();
// Lets the user choose a view (mode 9 change, 10 remove) and loads it.
void gtview(int mode);
// Loads view storedName (definition rows only) into ViewWork.
void ldview();
// Stores ViewWork as a new catalog entry and its rows.  0 when written;
// otherwise nothing of it stays (the user has seen 303, 304 or 305).
[[nodiscard]] int wrview();
// Deletes the stored view storedName: its rows and its catalog entry.
void dlview();
// Deletes the rows of view `name` whose address is at most `limit`; false
// when a table could not be read to its end.
[[nodiscard]] bool dlview_upto(const char name[8], int32_t limit);
// Removes the catalog entry of view `name` other than entry `keep`, then
// finds every catalog number of the work area again (vwrenum).
void dlview_entry(const char name[8], int keep);
// Writes the changed view: the new view first, then the old one goes, so a
// view that cannot be written stays as it was.
void vwsave();
// The editor: name, tables, columns.
void Mdview();
// Link check without column x (mode 1) or table x (mode 2), 1-based; true
// when the view passes (otherwise 297 or 298 has been shown).
[[nodiscard]] bool ckview(int mode, int x);
// The same without messages.
[[nodiscard]] bool vwlinked(int mode, int x);
// Recomputes columnTables from tableNos and the column names.
void ccview();
// Recomputes the table list from the tables the columns record.
void ctview();
// Removes column k (1-based), the following ones move up.
void bmview(int k);
// Removes table k (1-based) and the columns no table provides any more.
void rmvtab(int k);
// Adds table t to the view's tables if new; its index (1-based) or 0.
[[nodiscard]] int advtab(int t);
// Adds column c (ATTTAB index) of table t; false when it cannot (the row
// would reach 2048 words, or 80 columns).
[[nodiscard]] bool advcol(int c);
// Row words of the view row so far (VARTEXT counted as the row does).
[[nodiscard]] int vwwords();
// Catalog numbers found again by name after the catalog changed.
void vwrenum();
void drview();
void dcview();
void zcview();
// The table menu and the column menu of the editor; false when the user
// left (Esc) or nothing could be offered.
[[nodiscard]] bool tbview(int& table);
[[nodiscard]] bool clview(int table);

// Conditions.
void advcnd();
void mdvcnd();
void ldvcnd();
void drvcnd();
void edvwrw(int& line);
void mvvcnd(int from, int to);
// Closes every gap (a blank line before a filled one); conditionCount
// follows.
void vwclose();

// The catalog number of a table a view may use (not a view, not hidden), 0
// when none.
[[nodiscard]] int vwtable(const char name[8]);
// The column of table t named `name` (ATTTAB index), 0 when none.
[[nodiscard]] int vwcolumn(int t, const char name[8]);

// Draws condition line `line` (1..10), highlighted or not.
void drvlin(int line, bool highlight);

void reset_views();

}  // namespace define
