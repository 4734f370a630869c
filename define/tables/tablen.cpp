// tablen, sctabl, sztabl: the row layout of the table on the column screen.
#include <algorithm>
#include <cstdlib>

#include "define/tables/tablework.h"

namespace define {

int tablen(int type, int length) {
  switch (std::abs(type)) {
    case 3:
      return std::max(2, (length + 1) / 2);
    case 6:
    case 7:
    case 8:
      return 4;
    default:
      return 2;  // the four-byte types, and a position without a type yet
  }
}

void sctabl() {
  TableWorkArea& t = TableWork;
  int total = 0, vartext = 0, computed = 0;
  for (int i = 1; i <= t.colCount; ++i) {
    t.colWordPos[i] = static_cast<int16_t>(total + 1);
    int words = tablen(t.colType[i], t.colLength[i]);
    // A VARTEXT column holds only its position and length word in the fixed
    // part; its text follows the fixed part.
    if (t.colType[i] == 8) {
      words -= 2;
      ++vartext;
    }
    if (t.colType[i] < 0) ++computed;
    total += words;
  }
  t.fixedWords = static_cast<int16_t>(total);
  t.rowWords = static_cast<int16_t>(total + 2 * vartext);
  t.computedCount = static_cast<int16_t>(computed);
}

int sztabl(int col, int words) {
  const TableWorkArea& t = TableWork;
  int total = words;
  for (int i = 1; i <= t.colCount; ++i)
    if (i != col) total += tablen(t.colType[i], t.colLength[i]);
  return total;
}

}  // namespace define
