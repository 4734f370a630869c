// catupt and catupc: close the gap a removed table entry or a removed run
// of column entries leaves in the catalog in memory.
#include <cassert>
#include <cstring>

#include "storage/catalog/catalog.h"

namespace storage {

void catupt(int t) {
  RelTab& r = RELTAB;
  // Catalog counts are checked as a catalog is read and kept by every change.
  assert(t >= 1 && r.count <= kMaxTables);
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
}

void catupc(int c, int n) {
  AttTab& a = ATTTAB;
  assert(c >= 1 && n >= 0 && a.count <= kMaxColumns);
  for (int k = c + n; k <= a.count; ++k) {
    std::memcpy(a.name[k - n], a.name[k], 8);
    a.word_pos[k - n] = a.word_pos[k];
    a.type[k - n] = a.type[k];
    a.length[k - n] = a.length[k];
    a.root[k - n] = a.root[k];
  }
}

}  // namespace storage
