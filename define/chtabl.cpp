// CHTABL: takes one table or view out of the catalog with its columns; the
// entries behind it move down and the first-column numbers follow.
#include <cstring>

#include "define/chgtab.h"
#include "storage/catalog.h"

namespace define {

void CHTABL(int c, int n, int t) {
  storage::RelTab& r = storage::RELTAB;
  storage::AttTab& a = storage::ATTTAB;
  if (t < 1 || t > r.count) return;
  if (n < 0) n = 0;
  if (c < 1 || c + n - 1 > a.count) n = 0;
  for (int k = t; k < r.count; ++k) {
    std::memcpy(r.name[k], r.name[k + 1], 8);
    std::memcpy(r.read_pw[k], r.read_pw[k + 1], 8);
    std::memcpy(r.modify_pw[k], r.modify_pw[k + 1], 8);
    r.row_len[k] = r.row_len[k + 1];
    r.col_count[k] = r.col_count[k + 1];
    r.row_count[k] = r.row_count[k + 1];
    r.first_row[k] = r.first_row[k + 1];
    r.last_row[k] = r.last_row[k + 1];
    r.first_col[k] = r.first_col[k + 1];
  }
  --r.count;
  if (n > 0) {
    for (int k = c + n; k <= a.count; ++k) {
      std::memcpy(a.name[k - n], a.name[k], 8);
      a.word_pos[k - n] = a.word_pos[k];
      a.type[k - n] = a.type[k];
      a.length[k - n] = a.length[k];
      a.root[k - n] = a.root[k];
    }
    for (int k = 1; k <= r.count; ++k)
      if (r.first_col[k] >= c + n)
        r.first_col[k] = static_cast<int16_t>(r.first_col[k] - n);
      else if (r.first_col[k] >= c)
        r.first_col[k] = static_cast<int16_t>(c);  // a table without columns
    a.count = static_cast<int16_t>(a.count - n);
  }
}

}  // namespace define
