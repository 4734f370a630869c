// The table catalog RELTAB and the column catalog ATTTAB.
#include "storage/catalog/catalog.h"

#include <cstring>

namespace storage {

RelTab RELTAB;
AttTab ATTTAB;

void reset_catalog() {
  std::memset(&RELTAB, 0, sizeof RELTAB);
  std::memset(&ATTTAB, 0, sizeof ATTTAB);
}

}  // namespace storage
