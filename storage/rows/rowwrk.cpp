// ROWWRK, the row cursor, and rowval, a column's value taken out of a row
// for its index key.
#include <cstring>

#include "core/reset_registry.h"
#include "storage/catalog/catalog.h"
#include "storage/rows/rowstore.h"

namespace storage {

RowWrk ROWWRK;

void reset_rowstore() { ROWWRK = RowWrk{}; }

int rowval(const int16_t* row, int words, int column, uint8_t* out) {
  int n = 2 * lenatt(column);
  if (n > 2 * kMaxRowDataWords) n = 2 * kMaxRowDataWords;
  std::memset(out, 0, static_cast<size_t>(n));
  int wp = column >= 1 && column <= kMaxColumns ? ATTTAB.word_pos[column] : 0;
  if (wp < 1) return n;
  int avail = 2 * (words - (wp - 1));
  if (avail > n) avail = n;
  if (avail > 0) std::memcpy(out, row + (wp - 1), static_cast<size_t>(avail));
  return n;
}

namespace {
const bool kResetRegistered = core::register_reset(core::Layer::kStorage, "rowstore", reset_rowstore);
}  // namespace

}  // namespace storage
