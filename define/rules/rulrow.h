// A row of the rules table: its 42-word (84-byte) image and the walk over
// the table's row chain.
#pragma once

#include <cstdint>

#include "storage/rows/rowstore.h"
#include "storage/systables/sysrows.h"

namespace define {

inline constexpr int kRuleRowBytes = storage::kRuleRowBytes;

// The decoded row (its layout is storage's); texts blank-padded.
using RuleRow = storage::RuleRow;

inline void encode_rulrow(const RuleRow& r, uint8_t out[kRuleRowBytes]) { storage::rulput(r, out); }
// A row with every text blank and every number 0.
inline RuleRow blank_rulrow() { return storage::rulblank(); }
// Decodes `bytes` bytes of a stored row; what a short row lacks reads as 0
// and blanks.
inline void decode_rulrow(const uint8_t* in, int bytes, RuleRow& r) {
  r = storage::rulblank();
  storage::rulget(in, bytes, r);
}

// Walk over the live rows of the rules table through row window 1.
struct RuleWalk {
  storage::RowWalk rows;
};
// Starts at `from`, or the table's first row when it is 0.
void rlwalk(RuleWalk& w, int32_t from);
// The next live row: its address, its data's pool word (valid until window
// 1 is used again) and its decoded image.  false at the end or on a read
// failure (DBSTAT says which: -1 the end, 2000 a failure already shown).
[[nodiscard]] bool rlnext(RuleWalk& w, int32_t& address, int& position, RuleRow& row);

}  // namespace define
