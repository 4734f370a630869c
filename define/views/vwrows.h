// The rows of the two view tables as the view modules read them.
#pragma once

#include <cstdint>
#include <vector>

#include "storage/systables/sysrows.h"

namespace define {

struct VwRow {
  int32_t address = 0;
  int bytes = 0;      // stored data bytes (at most 64 kept)
  uint8_t b[storage::kViewCondBytes] = {};  // what a short row lacks reads as zero
  // The stored bytes from `offset`, as they are (the image itself).
  const char* text(int offset) const { return reinterpret_cast<const char*>(b + offset); }
  storage::ViewDefRow def() const { return storage::vdget(b, bytes); }
  storage::ViewCondRow cond() const { return storage::vcget(b, bytes); }
};

// Every live row of table t in chain order through row window 1; false
// when the chain could not be read to its end (the user has seen why).
[[nodiscard]] bool vwread(int t, std::vector<VwRow>& out);
// Whether a row's first 8 bytes name `view`.
[[nodiscard]] bool vwmine(const VwRow& r, const char view[8]);

}  // namespace define
