// catdel: removes a catalog entry and its column entries; the entries after
// it move up, and the tables after it find their columns at their new place.
#include <cstring>

#include "storage/catalog.h"
#include "storage/dbstate.h"

namespace storage {

// Takes one table or view out of the catalog in memory: first its run of columns in ATTTAB, then
// its entry in RELTAB. Both arrays stay dense, so entries after the gap get lower numbers, and
// numbers a caller held for them no longer fit.
void catdel(int t) {
  RelTab& r = RELTAB;
  AttTab& a = ATTTAB;
  if (t < 1 || t > r.count || t > kMaxTables) return;
  int first = r.first_col[t];
  int n = r.col_count[t];
  // A column run that does not fit ATTTAB is left alone; the table entry still goes.
  if (first < 1 || n < 0 || first + n - 1 > a.count) n = 0;
  if (n > 0) {
    // With 10 columns, first 4 and n 3, entries 7..10 move to 4..7 and 8..10 are zeroed.
    for (int c = first; c + n <= a.count; ++c) {
      std::memcpy(a.name[c], a.name[c + n], 8);
      a.word_pos[c] = a.word_pos[c + n];
      a.type[c] = a.type[c + n];
      a.length[c] = a.length[c + n];
      a.root[c] = a.root[c + n];
    }
    for (int c = a.count - n + 1; c <= a.count; ++c) {
      std::memset(a.name[c], 0, 8);
      a.word_pos[c] = a.type[c] = a.length[c] = 0;
      a.root[c] = 0;
    }
    a.count = static_cast<int16_t>(a.count - n);
    // Done before the table entries move, while t still names the removed one.
    for (int k = 1; k <= r.count; ++k)
      if (k != t && r.first_col[k] > first) r.first_col[k] = static_cast<int16_t>(r.first_col[k] - n);
  }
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
  int last = r.count;
  std::memset(r.name[last], 0, 8);
  std::memset(r.read_pw[last], 0, 8);
  std::memset(r.modify_pw[last], 0, 8);
  r.row_len[last] = r.col_count[last] = r.first_col[last] = 0;
  r.row_count[last] = r.first_row[last] = r.last_row[last] = 0;
  r.count = static_cast<int16_t>(r.count - 1);
  DBSTATE.changed = 1;
}

}  // namespace storage
