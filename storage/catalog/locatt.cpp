// locatt: finds a column of a table by name, or by "#n" for its n-th column.
#include "core/text.h"
#include "storage/catalog/catalog.h"
#include "values/convert.h"

namespace storage {

int locatt(int first, int count, const char name[8]) {
  if (first < 1 || count < 1 || first + count - 1 > kMaxColumns) return 0;
  int index = 0;
  if (ifind(&ATTTAB.name[first], count, name, 8, index) != 0) return first + index - 1;
  int len = core::lenb(name, 8);
  if (len >= 2 && name[0] == '#') {
    int32_t n = 0;
    if (values::intmov(name, 2, len - 1, n) == 0 && n >= 1 && n <= count)
      return first + static_cast<int>(n) - 1;
  }
  return 0;
}

}  // namespace storage
