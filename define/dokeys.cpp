// dokeys: builds the indexes a table still has pending (root -1), each as a
// new tree over the table's row chain.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/dbstat.h"
#include "core/pool.h"
#include "core/text.h"
#include "define/chgtab.h"
#include "storage/btree.h"
#include "storage/catalog.h"
#include "storage/rowstore.h"
#include "ui/message.h"
#include "ui/screen.h"
#include "values/types.h"

namespace define {

namespace {

constexpr int kIndexWindow = 1;

// Adds every row of the chain from `first` to `last` to the index `root`
// of catalog column c, with the keys the row store gives its values.  0, or
// -1 after 268 or 269.
int fill_index(int32_t first, int32_t last, int c, int32_t& root) {
  static uint8_t value[2 * kRowWords];
  int32_t next = first;
  while (next != 0) {
    storage::ROWWRK.current = next;
    int position = 0, words = 0;
    storage::getrow(kIndexWindow, next, position, words);
    if (storage::DBSTAT == -1) return 0;
    if (storage::DBSTAT != 0) {
      ui::errmsg(268);
      return -1;
    }
    int32_t address = storage::ROWWRK.current;
    // A row read past the chain's last row is no row of this table.
    if (words == 0 || (last != 0 && address > last)) return 0;
    int n = storage::rowval(storage::POOL + position, std::min(words, kRowWords), c, value);
    int32_t key = storage::bthash(value, c, n);
    storage::btaddr(key, address, root, std::abs(storage::ATTTAB.type[c]));
    if (storage::DBSTAT != 0) {
      ui::errmsg(269);
      return -1;
    }
    if (address == last) return 0;
  }
  return 0;
}

void show_building(const char name[8]) {
  ui::apxclr(6, 6);
  ui::setcur(6, 1);
  ui::msgvar_text(0, name, values::lenb(name, 8), 267);
  ui::msgshw(267);
}

}  // namespace

void dokeys(int t) {
  const storage::RelTab& r = storage::RELTAB;
  storage::AttTab& a = storage::ATTTAB;
  int first = r.first_col[t], count = r.col_count[t];
  bool failed = false;
  for (int c = first; c < first + count && !failed; ++c) {
    if (a.root[c] != -1) continue;
    int32_t root = 0;
    storage::btinit(root);
    if (storage::DBSTAT != 0 || root <= 0) {
      ui::errmsg(269);
      failed = true;
      break;
    }
    show_building(a.name[c]);
    if (r.first_row[t] != 0 &&
        fill_index(r.first_row[t], r.last_row[t], c, root) != 0) {
      failed = true;
      break;
    }
    a.root[c] = root;
  }
  // An index that could not be built completely is no index.
  for (int c = first; c < first + count; ++c)
    if (a.root[c] == -1) a.root[c] = 0;
}

}  // namespace define
