// A row of the rules table: its 42-word (84-byte) image and the walk over
// the table's row chain.
#pragma once

#include <cstdint>

namespace define {

inline constexpr int kRuleRowBytes = 84;

// The decoded row; texts blank-padded.
struct RuleRow {
  int32_t number = 0;
  int32_t connector = 0;  // -1 on a message row
  char column[8];
  char table[8];          // blank = every table that has the column
  int32_t op = 0;         // -1 on a message row
  char cmp_column[8];
  char cmp_table[8];
  char value[40];         // the rule message on a message row
};

// Byte offsets of the eight columns (word positions 1, 3, 5, 9, 13, 15, 19
// and 23 of the row).
inline constexpr int kOffNumber = 0, kOffConnector = 4, kOffColumn = 8, kOffTable = 16,
                     kOffOp = 24, kOffCmpColumn = 28, kOffCmpTable = 36, kOffValue = 44;
static_assert(kOffValue + 40 == kRuleRowBytes, "the rules row ends with its 40-byte value");

void encode_rulrow(const RuleRow& r, uint8_t out[kRuleRowBytes]);
// Decodes `bytes` bytes of a stored row; what a short row lacks reads as 0
// and blanks.
void decode_rulrow(const uint8_t* in, int bytes, RuleRow& r);
// A row with every text blank and every number 0.
RuleRow blank_rulrow();

// Walk over the live rows of the rules table through row window 1.
struct RuleWalk {
  int32_t next = 0;
};
// Starts at `from`, or the table's first row when it is 0.
void rlwalk(RuleWalk& w, int32_t from);
// The next live row: its address, its data's pool word (valid until window
// 1 is used again) and its decoded image.  false at the end or on a read
// failure (DBSTAT says which: -1 the end, 2000 a failure already shown).
[[nodiscard]] bool rlnext(RuleWalk& w, int32_t& address, int& position, RuleRow& row);

}  // namespace define
