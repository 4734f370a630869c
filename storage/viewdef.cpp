// The walk over the view-definition table's row chain: rows are read into
// window 1, deleted and moved rows are skipped, and a chain that would visit
// more rows than the row file can hold is treated as ended.
#include "storage/viewdef.h"

#include "core/dbstat.h"
#include "core/globals.h"
#include "core/le.h"
#include "core/pool.h"
#include "storage/catalog.h"
#include "storage/dbfile.h"
#include "storage/fctl.h"
#include "storage/rowstore.h"

namespace storage {

bool vdstart(ViewDefWalk& walk) {
  walk = ViewDefWalk{};
  int t = 0;
  ifind(&RELTAB.name[1], RELTAB.count, shell::keyword(119), 8, t);
  if (t == 0) return false;
  walk.next = RELTAB.first_row[t];
  return true;
}

bool vdnext(ViewDefWalk& walk, int& word, int& bytes) {
  // Every row takes at least its header.
  const int32_t limit = F2CTL.end / kRowHeaderBytes + 1;
  while (walk.next != 0) {
    if (walk.next > F2CTL.end || ++walk.steps > limit) return false;
    int off = locrow(1, walk.next, 0);
    if (DBSTAT != 0) return false;
    int h = blkloc(1) + off;
    const RowHeader head = row_header_at(blkptr(1) + 2 * off);
    walk.next = head.next;
    int len = head.length;
    if (len > 0) {
      word = h + kRowHeaderBytes / 2;
      bytes = len;
      return true;
    }
  }
  return false;
}

}  // namespace storage
