// The views block and the view work area, their reset, and the lookups of
// tables and columns a view may use.
#include <cstring>

#include "define/tables/exprlink.h"
#include "define/rules/rulext.h"
#include "define/rules/rulinv.h"
#include "define/views/views.h"
#include "core/chrtab.h"
#include "core/reset_registry.h"
#include "core/text.h"
#include "storage/catalog/catalog.h"

namespace define {

ViewWorkArea ViewWork;
ViewState VIEWST;
ViewCursor VWCUR;

void zcview() {
  std::memset(&ViewWork, 0, sizeof ViewWork);
  core::blank(ViewWork.viewName, 8);
  core::blank(&ViewWork.tableNames[0][0], kViewTables * 8);
  core::blank(&ViewWork.columnNames[0][0], kViewColumns * 8);
  core::blank(&ViewWork.connector[0][0], kViewConds * 8);
  core::blank(&ViewWork.condColumn[0][0], kViewConds * 8);
  core::blank(&ViewWork.condOp[0][0], kViewConds * 8);
  core::blank(&ViewWork.condValue[0][0], kViewConds * kViewValueLen);
  VIEWST.columnCount = 0;
  VIEWST.conditionCount = 0;
  VIEWST.tableCount = 0;
}

void reset_views() {
  VIEWST = ViewState{};
  VWCUR = ViewCursor{};
  zcview();
}

namespace {
const bool kResetRegistered = core::register_reset(core::Layer::kDefine, "views", reset_views);
}  // namespace

int vwtable(const char name[8]) {
  const storage::RelTab& r = storage::RELTAB;
  if (core::lenb(name, 8) == 0) return 0;
  for (int t = 1; t <= r.count && t <= storage::kMaxTables; ++t)
    if (r.row_count[t] >= 0 && core::streq(r.name[t], name, 8) && !rlhide(r.name[t], 0) &&
        !systbl(r.name[t]))
      return t;
  return 0;
}

// The same columns rules may name.
int vwcolumn(int t, const char name[8]) { return table_column(t, name); }

}  // namespace define
