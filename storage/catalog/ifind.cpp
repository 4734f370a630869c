// ifind: finds a name in a list of 8-character names (collation compare).
#include "core/chrtab.h"
#include "storage/catalog/catalog.h"

namespace storage {

int ifind(const char (*list)[8], int count, const char* name, int namelen, int& index) {
  index = 0;
  int n = namelen < 8 ? namelen : 8;
  if (n < 1 || list == nullptr) return 0;
  for (int i = 0; i < count; ++i) {
    if (core::streq(list[i], name, n)) {
      index = i + 1;
      break;
    }
  }
  return index;
}

}  // namespace storage
