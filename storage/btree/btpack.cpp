// btpack and btunpk: a list position is node x 256 + item (item 1..64).
#include "storage/btree/btree.h"

namespace storage {

int32_t btpack(int32_t node, int item) {
  return static_cast<int32_t>(static_cast<uint32_t>(node) << 8 | static_cast<uint32_t>(item & 0xFF));
}

void btunpk(int32_t pos, int32_t& node, int& item) {
  uint32_t u = static_cast<uint32_t>(pos);
  node = static_cast<int32_t>(u >> 8);
  item = static_cast<int>(u & 0xFF);
}

}  // namespace storage
