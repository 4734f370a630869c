// lenatt and getatt: the row words a column takes, and where its value lies
// in a given row.
#include <cstdlib>

#include "storage/catalog/catalog.h"
#include "values/types.h"

namespace storage {

int lenatt(int col) {
  if (col < 1 || col > kMaxColumns) return 2;
  int words = 2;
  switch (std::abs(static_cast<int>(ATTTAB.type[col]))) {
    case values::kText:
      words = (ATTTAB.length[col] + 1) / 2;
      break;
    case values::kCurrency:
    case values::kDouble:
      words = 4;
      break;
    default:
      break;
  }
  return words < 2 ? 2 : words;
}

void getatt(const int16_t* row, int col, int& position, int& length) {
  position = 0;
  length = 0;
  if (col < 1 || col > kMaxColumns) return;
  position = ATTTAB.word_pos[col];
  length = 2 * lenatt(col);
  if (std::abs(static_cast<int>(ATTTAB.type[col])) == values::kVarText) {
    // The text's place is in the row; the pair must lie inside a row.
    int wp = ATTTAB.word_pos[col];
    position = 0;
    length = 0;
    if (row == nullptr || wp < 1 || wp + 1 > kMaxRowWords) return;
    position = row[wp - 1];
    length = row[wp];
  }
}

}  // namespace storage
