// ldrel: loads table TableWork.tableNo of the catalog into the work area, or
// an empty table when it is 0.
#include <cstdlib>
#include <cstring>

#include "define/tables/exprlink.h"
#include "define/tables/tablework.h"
#include "storage/catalog/catalog.h"
#include "ui/messages/message.h"
#include "core/text.h"

namespace define {

int ldrel() {
  TableWorkArea& t = TableWork;
  core::blank(t.origTableName, 8);
  core::blank(&t.colName[0][0], sizeof t.colName);
  core::blank(&t.colTypeText[0][0], sizeof t.colTypeText);
  std::memset(t.colType, 0, sizeof t.colType);
  std::memset(t.colLength, 0, sizeof t.colLength);
  std::memset(t.colWordPos, 0, sizeof t.colWordPos);
  std::memset(t.colIndex, 0, sizeof t.colIndex);
  std::memset(t.colOrigPos, 0, sizeof t.colOrigPos);
  std::memset(t.exprChanged, 0, sizeof t.exprChanged);
  std::memset(t.exprHandle, 0, sizeof t.exprHandle);
  t.colCount = 0;
  t.tableRows = 0;
  reopen_store();
  t.computedCount = 0;

  int no = t.tableNo;
  if (no == 0) {
    sctabl();
    return 0;
  }
  const storage::RelTab& r = storage::RELTAB;
  const storage::AttTab& a = storage::ATTTAB;
  std::memcpy(t.tableName, r.name[no], 8);
  std::memcpy(t.origTableName, r.name[no], 8);
  int count = r.col_count[no];
  int first = r.first_col[no];
  // The screen holds 80 positions; a table with more (or one whose columns
  // lie outside the column catalog) cannot be laid out here.
  if (count < 0 || count > kMaxTableCols || (count > 0 && (first < 1 || first + count - 1 > a.count))) {
    ui::errmsg(245);
    sctabl();
    return -1;
  }
  t.tableRows = r.row_count[no];
  t.colCount = static_cast<int16_t>(count);
  for (int j = 1; j <= count; ++j) {
    int k = first + j - 1;
    std::memcpy(t.colName[j], a.name[k], 8);
    t.colType[j] = a.type[k];
    t.colLength[j] = a.length[k];
    t.colIndex[j] = a.root[k];
    t.colOrigPos[j] = static_cast<int16_t>(j);
    // A computed column whose expression cannot be read is loaded as a
    // plain column of its result type.
    if (t.colType[j] < 0 && load_expr(j) != 0)
      t.colType[j] = static_cast<int16_t>(-t.colType[j]);
    coltxt(j);
  }
  sctabl();
  return 0;
}

}  // namespace define
