// okremt and okremc: whether a table, or a column of it, may be removed
// without breaking a view.
#include <cstring>

#include "core/chrtab.h"
#include "core/pool.h"
#include "storage/catalog/catalog.h"
#include "storage/systables/sysrows.h"
#include "storage/systables/viewdef.h"

namespace storage {

namespace {

// 1 when no view-definition row matches; a database without the table
// allows the removal.  A table that cannot be read to its end refuses it:
// an unread row might name the table.
int no_view_uses(const char* column, const char table[8]) {
  ViewDefWalk walk;
  if (!vdstart(walk)) return 1;
  int word = 0, bytes = 0;
  while (vdnext(walk, word, bytes)) {
    if (bytes < kViewDefBytes) continue;
    const ViewDefRow row = vdget(reinterpret_cast<const uint8_t*>(core::POOL + word), bytes);
    if (!core::streq(row.table, table, 8)) continue;
    if (column == nullptr || core::streq(row.column, column, 8)) return 0;
  }
  return walk.ended ? 1 : 0;
}

}  // namespace

int okremt(const char name[8]) { return no_view_uses(nullptr, name); }

int okremc(const char column[8], const char table[8]) { return no_view_uses(column, table); }

}  // namespace storage
