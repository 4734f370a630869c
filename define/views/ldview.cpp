// ldview: loads view storedName from the view-definition table: its tables
// (at most five, in the order the rows name them) and columns (at most 80).
// Rows naming a table that is gone, or a column that table no longer has,
// are skipped.
#include <cstring>

#include "define/views/views.h"
#include "define/views/vwrows.h"
#include "core/chrtab.h"
#include "core/text.h"
#include "storage/catalog/catalog.h"

namespace define {

void ldview() {
  zcview();
  const storage::RelTab& r = storage::RELTAB;
  VIEWST.viewNo = 0;
  for (int t = 1; t <= r.count && t <= storage::kMaxTables; ++t)
    if (r.row_count[t] == -1 && core::streq(r.name[t], VIEWST.storedName, 8)) VIEWST.viewNo = static_cast<int16_t>(t);
  std::memcpy(ViewWork.viewName, VIEWST.storedName, 8);
  std::vector<VwRow> rows;
  (void)vwread(VIEWST.defTableNo, rows);
  for (const VwRow& stored : rows) {
    if (!vwmine(stored, VIEWST.storedName) || stored.bytes < storage::kViewDefBytes) continue;
    const storage::ViewDefRow row = stored.def();
    int t = vwtable(row.table);
    int c = t != 0 ? vwcolumn(t, row.column) : 0;
    if (c == 0) continue;
    int k = 0;
    while (k < VIEWST.columnCount && !core::streq(ViewWork.columnNames[k], row.column, 8)) ++k;
    if (k == VIEWST.columnCount && k == kViewColumns) continue;
    int j = advtab(t);
    if (j == 0) continue;  // a sixth table
    if (k == VIEWST.columnCount) {
      ++VIEWST.columnCount;
      std::memcpy(ViewWork.columnNames[k], row.column, 8);
      ViewWork.sourceColumn[k] = static_cast<int16_t>(c);
    }
    ViewWork.columnTables[k][j - 1] = static_cast<int16_t>(t);
  }
}

}  // namespace define
