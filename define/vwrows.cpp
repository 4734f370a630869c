// Reading the rows of the view tables.
#include "define/vwrows.h"

#include <algorithm>
#include <cstring>

#include "core/chrtab.h"
#include "core/dbstat.h"
#include "core/pool.h"
#include "storage/catalog.h"
#include "storage/fctl.h"
#include "storage/rowstore.h"

namespace define {

bool vwread(int t, std::vector<VwRow>& out) {
  out.clear();
  if (t < 1 || t > storage::RELTAB.count) return false;
  int32_t next = storage::RELTAB.first_row[t];
  // Every row takes at least its 10-byte header: a longer walk is a loop.
  const int32_t limit = storage::F2CTL.end / 10 + 1;
  for (int32_t steps = 0; next != 0; ++steps) {
    if (next > storage::F2CTL.end || steps > limit) return false;
    storage::ROWWRK.current = next;
    int position = 0, words = 0;
    storage::getrow(1, next, position, words);
    if (storage::DBSTAT == -1) return true;
    if (storage::DBSTAT != 0) return false;
    VwRow r;
    r.address = storage::ROWWRK.current;
    r.bytes = 2 * words;
    std::memcpy(r.b, storage::blkptr(1) + 2 * (position - storage::blkloc(1)),
                static_cast<size_t>(std::min(r.bytes, storage::kViewCondBytes)));
    out.push_back(r);
  }
  return true;
}

// Both view tables' rows start with the view's name.
bool vwmine(const VwRow& r, const char view[8]) {
  return r.bytes >= storage::kViewNameBytes && ui::streq(r.def().view, view, 8);
}

}  // namespace define
