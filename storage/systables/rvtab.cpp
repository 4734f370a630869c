// rvtab: renames a table in the view definitions, rewriting each row that
// names it in place.
#include <cstring>

#include "core/chrtab.h"
#include "core/pool.h"
#include "storage/catalog/catalog.h"
#include "storage/systables/sysrows.h"
#include "storage/systables/viewdef.h"
#include "storage/rows/rowfile.h"

namespace storage {

namespace {
uint8_t RVBUF[4096];
}  // namespace

void rvtab(const char old_name[8], const char new_name[8]) {
  ViewDefWalk walk;
  if (!vdstart(walk)) return;
  int word = 0, bytes = 0;
  while (vdnext(walk, word, bytes)) {
    if (bytes < kViewDefBytes || bytes > static_cast<int>(sizeof RVBUF)) continue;
    uint8_t* row = reinterpret_cast<uint8_t*>(core::POOL + word);
    ViewDefRow d = vdget(row, bytes);
    if (!core::streq(d.table, old_name, 8)) continue;
    std::memcpy(RVBUF, row, static_cast<size_t>(bytes));
    std::memcpy(d.table, new_name, 8);
    vdput(d, RVBUF);
    // Same length: the row is rewritten where it is.
    std::memcpy(row, RVBUF, static_cast<size_t>(bytes));
    f2mods(1, word - 5, bytes + 10);
  }
}

}  // namespace storage
