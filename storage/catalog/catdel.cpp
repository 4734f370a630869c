// catdel: removes a catalog entry and its column entries; the entries after
// it move up, and the tables after it find their columns at their new place.
#include <cassert>
#include <cstring>

#include "storage/catalog/catalog.h"
#include "storage/files/dbstate.h"

namespace storage {

void catdel(int t) {
  RelTab& r = RELTAB;
  AttTab& a = ATTTAB;
  if (t < 1 || t > r.count || t > kMaxTables) return;
  int first = r.first_col[t];
  int n = r.col_count[t];
  if (first < 1 || n < 0 || first + n - 1 > a.count) n = 0;
  if (n > 0) {
    catupc(first, n);
    for (int c = a.count - n + 1; c <= a.count; ++c) {
      std::memset(a.name[c], 0, 8);
      a.word_pos[c] = a.type[c] = a.length[c] = 0;
      a.root[c] = 0;
    }
    a.count = static_cast<int16_t>(a.count - n);
    for (int k = 1; k <= r.count; ++k)
      if (k != t && r.first_col[k] > first) r.first_col[k] = static_cast<int16_t>(r.first_col[k] - n);
  }
  catupt(t);
  int last = r.count;
  std::memset(r.name[last], 0, 8);
  std::memset(r.read_pw[last], 0, 8);
  std::memset(r.modify_pw[last], 0, 8);
  r.row_len[last] = r.col_count[last] = r.first_col[last] = 0;
  r.row_count[last] = r.first_row[last] = r.last_row[last] = 0;
  r.count = static_cast<int16_t>(r.count - 1);
  assert(r.count >= 0 && a.count >= 0);
  DBSTATE.changed = 1;
}

}  // namespace storage
