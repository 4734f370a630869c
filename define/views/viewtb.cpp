// viewtb: finds the two view tables (keywords 119 and 120) and checks their
// layout, or creates them on first use.  A table whose layout differs is
// never repaired: views stay unavailable.
#include <cstring>

#include "define/views/views.h"
#include "core/shared.h"
#include "core/text.h"
#include "storage/catalog/catalog.h"
#include "storage/files/dbstate.h"
#include "storage/systables/sysrows.h"
#include "storage/systables/systab.h"
#include "ui/messages/message.h"
#include "values/types.h"

namespace define {

namespace {

// One table's definition for the kit; `cols` receives the columns.
void describe(storage::SysTable& def, storage::SysColumn* cols, int keyword, const storage::SysField* layout,
              int n, int words) {
  storage::sysfld(layout, n, cols);
  std::memcpy(def.name, core::keyword(keyword), 8);
  def.columns = cols;
  def.column_count = n;
  def.row_words = static_cast<int16_t>(words);
  std::memcpy(def.read_pw, core::keyword(53), 8);
  std::memcpy(def.modify_pw, storage::DBSTATE.owner_pw, 8);
  // Only the leading columns are checked on an existing table.
  def.exact = false;
  def.check_namesakes = true;
  def.msg_layout = 339;
  def.msg_tables = 337;
  def.msg_columns = 336;
}

}  // namespace

void viewtb() {
  VIEWST.defTableNo = 0;
  VIEWST.condTableNo = 0;
  // Names missing (a settings file without them) can be neither matched
  // nor created.
  for (int k = 119; k <= 128; ++k)
    if (core::lenb(core::keyword(k), 8) == 0) {
      ui::errmsg(339);
      return;
    }
  storage::SysColumn dcols[3], ccols[5];
  storage::SysTable def, cond;
  describe(def, dcols, storage::kViewDefKeyword, storage::kViewDefCols, 3, kViewDefWords);
  describe(cond, ccols, storage::kViewCondKeyword, storage::kViewCondCols, 5, kViewCondWords);
  // Both layouts are checked before either table is created, so a damaged
  // condition table leaves no new definition table behind.
  int d = storage::sysfnd(def);
  int c = storage::sysfnd(cond);
  if (d < 0 || c < 0) return;
  // Creating wants fewer than 79 tables and 792 columns, so the two
  // tables and a view of one column still fit.
  if (d == 0 || c == 0) {
    if (storage::RELTAB.count >= storage::kMaxTables - 1) {
      ui::errmsg(337);
      return;
    }
    if (storage::ATTTAB.count >= storage::kMaxColumns - 8) {
      ui::errmsg(336);
      return;
    }
  }
  const bool made_def = d == 0;
  d = storage::systab(def, 1);
  if (d <= 0) return;
  c = storage::systab(cond, 1);
  if (c <= 0) {
    // Nothing is left half-made.
    if (made_def) storage::catdel(d);
    return;
  }
  VIEWST.defTableNo = static_cast<int16_t>(d);
  VIEWST.condTableNo = static_cast<int16_t>(c);
}

}  // namespace define
