// syscpy: copies the rows of a table into a new chain past the end of the
// row file, so that a change of those rows never writes over stored bytes.
#include <cstring>

#include "core/dbstat.h"
#include "core/pool.h"
#include "storage/catalog.h"
#include "storage/rowstore.h"
#include "storage/systab.h"

namespace storage {

int syscpy(int w, int t, const SysKeep& keep, SysChain& out) {
  out = SysChain{};
  DBSTAT = 0;
  if (t < 1 || t > RELTAB.count) return 0;
  static int16_t buf[kMaxRowDataWords];
  const int32_t last = RELTAB.last_row[t];
  int32_t next = RELTAB.first_row[t];
  while (next != 0) {
    ROWWRK.current = next;
    int position = 0, words = 0;
    getrow(w, next, position, words);
    if (DBSTAT == -1) break;
    if (DBSTAT != 0) return DBSTAT;
    int32_t address = ROWWRK.current;
    // Rows past the table's last row belong to no chain of it.
    if (words <= 0 || (last != 0 && address > last)) break;
    if (words > kMaxRowDataWords) words = kMaxRowDataWords;
    std::memcpy(buf, POOL + position, sizeof(int16_t) * static_cast<size_t>(words));
    if (keep(reinterpret_cast<uint8_t*>(buf), 2 * words)) {
      addrow(w, out.last, buf, words);
      if (DBSTAT != 0) return DBSTAT;
      if (out.first == 0) out.first = out.last;
      ++out.rows;
    }
    if (address == last) break;
  }
  DBSTAT = 0;
  return 0;
}

}  // namespace storage
