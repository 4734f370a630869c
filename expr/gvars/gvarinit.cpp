// Creating the variable store and its three predefined variables: today's
// date, the time of day and pi (names from the keyword table).
#include <cstring>

#include "core/dbstat.h"
#include "core/shared.h"
#include "core/le.h"
#include "core/pool.h"
#include "expr/gvars/gvar.h"
#include "values/types.h"

namespace expr {

namespace {
// A block of ours from an earlier start is reused; after an abort the
// block table is empty and a fresh one is taken.
bool obtain(int16_t& block, int items, int size) {
  int b = block;
  if (b != 0) {
    core::blkchg(b, items, size);
  } else {
    core::nxtblk(b, items, size);
  }
  block = static_cast<int16_t>(b);
  return core::DBSTAT == 0 && b != 0;
}
}  // namespace

int gvstart() {
  // Numbers of blocks that are gone are forgotten before any block is
  // taken, so a fresh block is never mistaken for one of the old ones.
  if (GVHDR.names_block != 0 && core::blkbytes(GVHDR.names_block) == 0) GVHDR.names_block = 0;
  if (GVHDR.index_block != 0 && core::blkbytes(GVHDR.index_block) == 0) GVHDR.index_block = 0;
  if (GVHDR.value_block != 0 && core::blkbytes(GVHDR.value_block) == 0) GVHDR.value_block = 0;
  GVCTL.count = 0;
  GVHDR.name_capacity = 20;
  if (!obtain(GVHDR.names_block, 20, 4)) return -1;
  if (!obtain(GVHDR.index_block, 20, 1)) return -1;
  GVHDR.value_size = 100;
  if (!obtain(GVHDR.value_block, 100, 1)) return -1;
  GVHDR.next_free = 1;
  GVHDR.freed = 0;
  GVCTL.capacity = 20;
  const struct {
    int keyword, type;
  } predefined[3] = {{100, values::kDate}, {101, values::kTime}, {139, values::kDouble}};
  for (const auto& p : predefined) {
    int number = 0, position = 0;
    if (gvnew(core::keyword(p.keyword), p.type, values::typbyt(p.type), number, position) != 0) return -1;
  }
  uint8_t pi[8];
  core::putf64(pi, 3.141592653589793);
  int three = 3;
  if (gvput(three, pi, 8) != 0) return -1;
  return 0;
}

void gvinit() { (void)gvstart(); }

}  // namespace expr
