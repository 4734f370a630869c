// syscpy: copies the rows of a table into a new chain past the end of the
// row file, so that a change of those rows never writes over stored bytes.
#include <cstring>

#include "core/dbstat.h"
#include "core/pool.h"
#include "storage/catalog/catalog.h"
#include "storage/rows/rowstore.h"
#include "storage/systables/systab.h"

namespace storage {

int syscpy(int w, int t, const SysKeep& keep, SysChain& out) {
  out = SysChain{};
  core::DBSTAT = 0;
  if (t < 1 || t > RELTAB.count) return 0;
  static int16_t buf[kMaxRowDataWords];
  // The rows as the chain links them, held against the catalog.
  ChnWlk walk;
  chnbeg(walk, w, t);
  for (;;) {
    int position = 0, words = 0;
    int got = chnnxt(walk, position, words);
    if (got == 0) break;
    if (got < 0) return core::DBSTAT;
    if (words > kMaxRowDataWords) words = kMaxRowDataWords;
    std::memcpy(buf, core::POOL + position, sizeof(int16_t) * static_cast<size_t>(words));
    if (keep(reinterpret_cast<uint8_t*>(buf), 2 * words)) {
      addrow(w, out.last, buf, words);
      if (core::DBSTAT != 0) return core::DBSTAT;
      if (out.first == 0) out.first = out.last;
      ++out.rows;
    }
  }
  core::DBSTAT = 0;
  return 0;
}

}  // namespace storage
