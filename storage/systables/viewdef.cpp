// The walk over the view-definition table's row chain: rows are read into
// window 1 by the shared row walk, deleted and moved rows skipped.
#include "storage/systables/viewdef.h"

#include "core/dbstat.h"
#include "core/shared.h"
#include "core/pool.h"
#include "storage/catalog/catalog.h"
#include "storage/rows/rowstore.h"
#include "storage/systables/sysrows.h"

namespace storage {

bool vdstart(ViewDefWalk& walk) {
  walk = ViewDefWalk{};
  int t = 0;
  ifind(&RELTAB.name[1], RELTAB.count, core::keyword(kViewDefKeyword), 8, t);
  if (t == 0) return false;
  rwbeg(walk.rows, 1, t);
  return true;
}

bool vdnext(ViewDefWalk& walk, int& word, int& bytes) {
  int position = 0, words = 0;
  const int got = rwnext(walk.rows, position, words);
  if (got == 0) {
    walk.ended = true;
    core::DBSTAT = 0;
  }
  if (got != 1) return false;
  word = position;
  bytes = walk.rows.bytes;
  return true;
}

}  // namespace storage
