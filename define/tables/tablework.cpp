// The table work area and its per-position helpers.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "define/tables/exprlink.h"
#include "define/tables/tablework.h"
#include "core/shared.h"
#include "ui/messages/message.h"
#include "core/text.h"

namespace define {

// Holds the state the table screens share and the helpers that fill, clear and move one column
// position. Expression handles tie positions to the expression store, so a handle must have one
// owner when a position is cleared.
TableWorkArea TableWork;
RemovedColumns RemovedColumnList;
ColumnCursor COLCUR;

void typtxt(int type, int length, char out[8]) {
  int a = std::abs(type);
  if (a < 1 || a > 8) {
    core::blank(out, 8);
    return;
  }
  std::memcpy(out, core::TYPNAM[a - 1], 8);
  if (a == 3) {
    // The length, up to 4 digits, ends at the eighth character.
    char digits[8];
    int n = std::snprintf(digits, sizeof digits, "%d", length);
    if (n > 4) n = 4;
    // Length 120 gives n = 3: the digits fill out[5] to out[7] and out[4] becomes a blank.
    std::memcpy(out + 8 - n, digits, static_cast<size_t>(n));
    if (n < 4) out[8 - n - 1] = ' ';
  }
}

void coltxt(int pos) {
  typtxt(TableWork.colType[pos], TableWork.colLength[pos], TableWork.colTypeText[pos]);
}

void clrpos(int pos) {
  TableWorkArea& t = TableWork;
  // Runs while the handle is still set, because release_expr reads it there and lowers the higher
  // ones: releasing 2 turns 3 into 2.
  if (t.exprHandle[pos] != 0) release_expr(pos);
  core::blank(t.colName[pos], 8);
  core::blank(t.colTypeText[pos], 8);
  t.colType[pos] = 0;
  t.colLength[pos] = 0;
  t.colWordPos[pos] = 0;
  t.colIndex[pos] = 0;
  t.colOrigPos[pos] = 0;
  t.exprChanged[pos] = 0;
  t.exprHandle[pos] = 0;
}

void movpos(int from, int to) {
  TableWorkArea& t = TableWork;
  std::memcpy(t.colName[to], t.colName[from], 8);
  std::memcpy(t.colTypeText[to], t.colTypeText[from], 8);
  t.colType[to] = t.colType[from];
  t.colLength[to] = t.colLength[from];
  t.colWordPos[to] = t.colWordPos[from];
  t.colIndex[to] = t.colIndex[from];
  t.colOrigPos[to] = t.colOrigPos[from];
  t.exprChanged[to] = t.exprChanged[from];
  // Both positions now hold the same handle. The caller must zero the source's before clrpos, or
  // the moved expression is released.
  t.exprHandle[to] = t.exprHandle[from];
}

void markers(char& indexed, char& computed) {
  char m[2] = {' ', ' '};
  ui::msgtxt(m, 319, 2);
  indexed = m[0] == '\0' ? ' ' : m[0];
  computed = m[1] == '\0' ? ' ' : m[1];
}

void clrds() {
  RemovedColumns& r = RemovedColumnList;
  r.count = 0;
  r.capacity = kRemovedCapacity;
}

void reset_tablework() {
  std::memset(&TableWork, 0, sizeof TableWork);
  TableWorkArea& t = TableWork;
  core::blank(&t.colName[0][0], sizeof t.colName);
  core::blank(&t.colTypeText[0][0], sizeof t.colTypeText);
  core::blank(t.tableName, 8);
  core::blank(t.origTableName, 8);
  core::blank(t.exprText, kExprTextLen);
  std::memset(&RemovedColumnList, 0, sizeof RemovedColumnList);
  // Must follow the memset, which leaves capacity 0; dsput would then take the empty list for a
  // full one.
  clrds();
  COLCUR = ColumnCursor{};
}

}  // namespace define
