// typxck: whether a column of one type may be changed to another type.
#include "storage/catalog/catalog.h"

namespace storage {

namespace {
// Row = old type, column = new type, codes 1..8.
constexpr char kAllowed[8][9] = {
    "YYYNNYYY", "YYYNNYYY", "YYYYYYYY", "NNYYNNNY",
    "NNYNYNNY", "YYYNNYYY", "YYYNNYYY", "YYYYYYYY",
};
}  // namespace

void typxck(int a, int b, int& status) {
  status = -1;
  if (a < 1 || a > 8 || b < 1 || b > 8) return;
  if (kAllowed[a - 1][b - 1] == 'Y') status = 0;
}

}  // namespace storage
