// chkatt: whether a computed column after a position uses its name.
#include "define/tables/exprlink.h"
#include "define/tables/tablework.h"
#include "core/text.h"

namespace define {

int chkatt(int col) {
  const TableWorkArea& t = TableWork;
  if (col < 1 || col > kMaxTableCols || core::lenb(t.colName[col], 8) == 0) return 0;
  for (int j = col + 1; j <= t.colCount; ++j)
    if (t.colType[j] < 0 && t.exprHandle[j] != 0 && refers_to(t.exprHandle[j], t.colName[col]))
      return -1;
  return 0;
}

}  // namespace define
