// CHTABL: takes one table or view out of the catalog with its columns; the
// entries behind it move down and the first-column numbers follow.
#include "define/change/chgtab.h"
#include "storage/catalog/catalog.h"

namespace define {

void CHTABL(int c, int n, int t) {
  storage::RelTab& r = storage::RELTAB;
  storage::AttTab& a = storage::ATTTAB;
  if (t < 1 || t > r.count) return;
  if (n < 0) n = 0;
  if (c < 1 || c + n - 1 > a.count) n = 0;
  storage::catupt(t);
  --r.count;
  if (n > 0) {
    storage::catupc(c, n);
    for (int k = 1; k <= r.count; ++k)
      if (r.first_col[k] >= c + n)
        r.first_col[k] = static_cast<int16_t>(r.first_col[k] - n);
      else if (r.first_col[k] >= c)
        r.first_col[k] = static_cast<int16_t>(c);  // a table without columns
    a.count = static_cast<int16_t>(a.count - n);
  }
}

}  // namespace define
