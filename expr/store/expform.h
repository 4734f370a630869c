// Byte forms of the parts of a compiled expression, shared by the
// in-memory store and the rows of COMPCOLS: 16-bit little-endian words,
// names and constant slots as their bytes.
#pragma once

#include <cstdint>

#include "expr/store/expwrk.h"

namespace expr::form {

inline constexpr int kTokenBytes = 6;
inline constexpr int kSlotBytes = 8;
inline constexpr int kRefBytes = 14;

// Each writes its part of `w` at p and returns the byte just past it.
uint8_t* put_tokens(uint8_t* p, const ExpWrk& w);
uint8_t* put_slots(uint8_t* p, const ExpWrk& w);
uint8_t* put_refs(uint8_t* p, const ExpWrk& w);
uint8_t* put_pool(uint8_t* p, const ExpWrk& w);
// Each reads `n` entries of its part into `w` (the count is set too); the
// caller has checked n against the limit.
const uint8_t* get_tokens(const uint8_t* p, int n, ExpWrk& w);
const uint8_t* get_slots(const uint8_t* p, int n, ExpWrk& w);
const uint8_t* get_refs(const uint8_t* p, int n, ExpWrk& w);
const uint8_t* get_pool(const uint8_t* p, int n, ExpWrk& w);

}  // namespace expr::form
