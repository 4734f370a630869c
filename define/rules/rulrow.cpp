// The rules table's row image and the walk over its rows: encode and
// decode the 84 bytes, read the chain.
#include "define/rules/rulrow.h"

#include <algorithm>
#include <cstring>

#include "define/rules/rules.h"
#include "storage/catalog/catalog.h"
#include "core/dbstat.h"
#include "core/pool.h"
#include "storage/rows/rowstore.h"
#include "core/le.h"
#include "core/text.h"

namespace define {

namespace {

int table_no() {
  int t = RULST.rulesTableNo;
  return t >= 1 && t <= storage::RELTAB.count ? t : 0;
}

}  // namespace

void rlwalk(RuleWalk& w, int32_t from) {
  int t = table_no();
  storage::rwfrom(w.rows, 1, from != 0 ? from : (t != 0 ? storage::RELTAB.first_row[t] : 0));
}

bool rlnext(RuleWalk& w, int32_t& address, int& position, RuleRow& row) {
  int words = 0;
  if (storage::rwnext(w.rows, position, words) != 1) return false;
  address = w.rows.address;
  decode_rulrow(core::blkptr(1) + 2 * (position - core::blkloc(1)), 2 * words, row);
  return true;
}

}  // namespace define
