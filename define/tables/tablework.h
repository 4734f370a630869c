// The table work area: the table being defined or changed on the column
// screen, the list of columns removed while it is edited, and the routines
// that load, lay out, draw, edit and commit it.  Positions count from 1.
#pragma once

#include <cstdint>

namespace define {

inline constexpr int kMaxTableCols = 80;     // columns of one table
// Computed columns of one table: the column screen defines one while the
// table has at most kMaxComputed others (so 21 in all); a removed one is put
// back only while the table has fewer than kMaxComputed.
inline constexpr int kMaxComputed = 20;
inline constexpr int kMaxTextLength = 1500;  // TEXT length
inline constexpr int kExprTextLen = 160;     // expression text
inline constexpr int kRemovedCapacity = 10;
inline constexpr int kRowWordsLimit = 2048;

struct TableWorkArea {
  char colName[kMaxTableCols + 1][8];      // blank = empty position
  char colTypeText[kMaxTableCols + 1][8];  // type name; TEXT with its length at the end
  int16_t colType[kMaxTableCols + 1];      // 1..8; negative = computed; 0 = none yet
  int16_t colLength[kMaxTableCols + 1];    // TEXT length; 1 for other types
  int16_t colWordPos[kMaxTableCols + 1];   // set by sctabl
  int32_t colIndex[kMaxTableCols + 1];     // 0 none, -1 to be built, else root
  int16_t colOrigPos[kMaxTableCols + 1];   // position in the stored table; 0 new
  int16_t colCount;                        // highest defined position
  int16_t rowWords;
  int32_t tableRows;                       // non-zero: the table holds data
  char tableName[8];
  int16_t tableNo;                         // catalog number; 0 = not in the catalog
  int16_t fixedWords;
  int16_t computedCount;
  int16_t exprChanged[kMaxTableCols + 1];
  char exprText[kExprTextLen];
  char origTableName[8];
  int16_t exprHandle[kMaxTableCols + 1];   // expression store handle; 0 = none
};
extern TableWorkArea TableWork;

struct RemovedColumns {
  int16_t count;
  int16_t capacity;
  char name[kRemovedCapacity][8];
  int16_t type[kRemovedCapacity];
  int16_t length[kRemovedCapacity];
  int32_t index[kRemovedCapacity];
  int16_t origPos[kRemovedCapacity];
  char exprText[kRemovedCapacity][kExprTextLen];
  int16_t exprLen[kRemovedCapacity];
};
extern RemovedColumns RemovedColumnList;

// Screen position of the column row: the current position and its screen
// column (3, 14, ..., 69).  The first visible position is pos - (x - 3) / 11.
struct ColumnCursor {
  int16_t pos = 1;
  int16_t x = 3;
};
extern ColumnCursor COLCUR;
inline int first_visible() { return COLCUR.pos - (COLCUR.x - 3) / 11; }

// Row words of one column of the given (signed) type and TEXT length.
[[nodiscard]] int tablen(int type, int length);
// Recomputes word positions, rowWords, fixedWords and computedCount.
void sctabl();
// Row words if column `col` took `words` words and the others kept theirs.
[[nodiscard]] int sztabl(int col, int words);
// Writes colTypeText[pos] from colType and colLength.
void coltxt(int pos);
// The type text of a type and length into out (8 characters).
void typtxt(int type, int length, char out[8]);
// -1 when a computed column after `col` refers to column col's name, else 0.
[[nodiscard]] int chkatt(int col);
// Clears position pos (blank name, no type, no expression), releasing its
// expression handle.
void clrpos(int pos);
// Moves every per-column field from position `from` to position `to`.
void movpos(int from, int to);

// Loads table TableWork.tableNo (0 = an empty table); 0, or -1 after message
// 245 when the stored table has more columns than the screen holds.
[[nodiscard]] int ldrel();
void DRREL();
void dsrel();
// Shows position pos at screen column x (name row 8, type row 10, markers).
void dscol(int pos, int x);
// Redraws the seven visible positions from `first`.
void dsrow(int first);
// The two marker characters of message 319 (indexed, computed).
void markers(char& indexed, char& computed);

// Table-name field; mode 1 tables, 2 views.  result: significant length of
// the accepted name, or the key when it ended with Esc.
void RELFIL(char name[8], int& result, int tableNo, int mode);
// What Shift-F5 on the name field does in mode 2 (reload and redraw the
// view); installed by the view screens, nothing when unset.
extern void (*RELFIL_VIEW_RELOAD)();
// Applies one editing key to the column row; newPos 0 when there is none.
void EDTABL(int pos, int& newPos, int& x, int key);
inline constexpr int kCancelPosition = -1;

void dsput(int pos, int& status);
void dsshow();
void dsmenu(int pos, int& result);
void clrds();

// The column screen.
// `resume`: the screen comes back to a table the user already edited (a
// declined loss of data); the list of removed columns is kept.
void ATTFIL(bool resume = false);
// Drops the blank positions so that the columns follow one another, then
// lays the row out again.
void close_gaps();
// Appends TableWork to the catalog as a new table (ADREL step 5 onward);
// 0, or -1 after a message with nothing changed.
[[nodiscard]] int adrel_append();

// The columns on the screen, for expressions parsed against them: true
// when `name` is one, with its type, word position and length.
[[nodiscard]] bool scrcol(const char name[8], int& type, int& position, int& length);

void reset_tablework();

}  // namespace define
