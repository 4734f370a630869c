// btcomp: the order of index keys by column type: REAL and CURRENCY keys as
// single reals, TEXT and VARTEXT byte by byte as signed bytes, the others as
// signed 32-bit integers.

#include "core/le.h"
#include "values/types.h"
#include "storage/btree/btindex.h"

namespace storage {

int btcomp(int32_t a, int32_t b, int type) {
  if (type < 0) type = -type;
  switch (type) {
    case values::kReal:
    case values::kCurrency: {
      uint8_t pa[4], pb[4];
      core::put32(pa, a);
      core::put32(pb, b);
      float fa = core::getf32(pa), fb = core::getf32(pb);
      return fa < fb ? -1 : (fa > fb ? 1 : 0);
    }
    case values::kText:
    case values::kVarText: {
      uint8_t pa[4], pb[4];
      core::put32(pa, a);
      core::put32(pb, b);
      for (int i = 0; i < 4; ++i) {
        int x = static_cast<int8_t>(pa[i]), y = static_cast<int8_t>(pb[i]);
        if (x != y) return x < y ? -1 : 1;
      }
      return 0;
    }
    case values::kInteger:
    case values::kDate:
    case values::kTime:
    case values::kDouble:
      return a < b ? -1 : (a > b ? 1 : 0);
    default:
      return -1;
  }
}

}  // namespace storage
