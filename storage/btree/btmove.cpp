// btmove: copies index entries within BTWORK, one entry at a time; a negative
// count copies from the last entry down (for shifting entries up a node).
#include <cstring>

#include "storage/btree/btree.h"

namespace storage {

void btmove(int dest, int src, int count) {
  if (count == 0 || dest < 1 || src < 1) return;
  int n = count < 0 ? -count : count;
  long top = static_cast<long>((dest > src ? dest : src) - 1 + n) * kBtEntryBytes;
  if (top > kBtWorkBytes) return;  // never past BTWORK
  auto entry = [](int i) { return BTWORK + bt_entry_offset(i - 1); };
  if (count > 0) {
    for (int k = 0; k < n; ++k) std::memmove(entry(dest + k), entry(src + k), kBtEntryBytes);
  } else {
    for (int k = n - 1; k >= 0; --k) std::memmove(entry(dest + k), entry(src + k), kBtEntryBytes);
  }
}

}  // namespace storage
