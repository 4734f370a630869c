// Reading the rows of the view tables.
#include "define/views/vwrows.h"

#include <algorithm>
#include <cstring>

#include "core/chrtab.h"
#include "core/dbstat.h"
#include "core/pool.h"
#include "storage/catalog/catalog.h"
#include "storage/rows/rowstore.h"

namespace define {

// On failure, out still holds the rows read before the chain broke off; ldvcnd uses them
// regardless.
bool vwread(int t, std::vector<VwRow>& out) {
  out.clear();
  if (t < 1 || t > storage::RELTAB.count) return false;
  storage::RowWalk walk;
  storage::rwbeg(walk, 1, t);
  for (;;) {
    int position = 0, words = 0;
    const int got = storage::rwnext(walk, position, words);
    if (got <= 0) return got == 0;
    VwRow r;
    r.address = walk.address;
    r.bytes = 2 * words;
    // Positions count 2-byte words, so the offset within the block is doubled. The copy is capped
    // at the size of b, though r.bytes keeps the full stored length.
    std::memcpy(r.b, core::blkptr(1) + 2 * (position - core::blkloc(1)),
                static_cast<size_t>(std::min(r.bytes, storage::kViewCondBytes)));
    out.push_back(r);
  }
}

// Both view tables' rows start with the view's name.
bool vwmine(const VwRow& r, const char view[8]) {
  // The length test keeps a row too short to hold a name from being matched on its zero fill.
  return r.bytes >= storage::kViewNameBytes && core::streq(r.def().view, view, 8);
}

}  // namespace define
