// bthash: the 4-byte index key of a column value.  Numbers give their own
// bytes (CURRENCY its amount as a single real, DOUBLE its high half), TEXT a
// fold of collation weights, null values "Null".  A key equal to the end-of-
// node sentinel is moved one below it.
#include <cstring>

#include "core/chrtab.h"
#include "core/le.h"
#include "storage/btree/btree.h"
#include "storage/catalog/catalog.h"
#include "values/settings.h"
#include "values/types.h"

namespace storage {
namespace {

// Adds the weights of the text's characters into the key bytes 1, 2, 3, 4,
// 3, 4, ... (each modulo 256).
int32_t text_fold(const uint8_t* text, int n) {
  while (n > 0 && text[n - 1] == ' ') --n;
  if (n <= 0) return 0;
  uint8_t key[4] = {0, 0, 0, 0};
  int k = 0;  // 0-based key byte
  auto add = [&](uint8_t w) {
    key[k] = static_cast<uint8_t>(key[k] + w);
    k = (k == 3) ? 2 : k + 1;
  };
  const uint8_t* w = core::weights();
  for (int i = 0; i < n; ++i) {
    uint8_t c[2];
    int m = core::chrexp(text[i], c);
    for (int j = 0; j < m; ++j) add(w[c[j]]);
  }
  return core::get32(key);
}

}  // namespace

int32_t btkey(const uint8_t* value, int type, int declared, int length) {
  if (type < 0) type = -type;
  int32_t key = 0;
  bool text = values::is_text_type(type);
  // Null test on the first four bytes (a text shorter than that cannot hold
  // the marker).
  int have = text ? (declared < length ? declared : length) : 4;
  if (have >= 4 && std::memcmp(value, values::NULVAL.numeric, 4) == 0) {
    return core::get32(reinterpret_cast<const uint8_t*>("Null"));
  }
  switch (type) {
    case values::kInteger:
    case values::kReal:
    case values::kDate:
    case values::kTime:
      key = core::get32(value);
      break;
    case values::kCurrency: {
      values::Currency c = values::curget(value);
      double units = ((static_cast<double>(c.w[3]) * 10000 + c.w[2]) * 10000 + c.w[1]) * 10000 + c.w[0];
      uint8_t b[4];
      core::putf32(b, static_cast<float>(units));
      key = core::get32(b);
      break;
    }
    case values::kDouble:
      key = core::get32(value + 4);
      break;
    case values::kText:
      key = text_fold(value, have);
      break;
    default:
      key = 0;
      break;
  }
  if (key == kBtSentinel) key = kBtSentinel - 1;
  return key;
}

int32_t bthash(const uint8_t* value, int column, int length) {
  if (column < 1 || column > kMaxColumns) return 0;
  return btkey(value, ATTTAB.type[column], ATTTAB.length[column], length);
}

}  // namespace storage
