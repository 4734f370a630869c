// Writing and reading the parts of a compiled expression in byte form.
#include "expr/store/expform.h"

#include <cstring>

#include "core/le.h"

namespace expr::form {

using core::get16;
using core::put16;

// No count is written here or by the other put routines, so the caller must store it for the
// reader. The returned pointer lets the parts be written one after another.
uint8_t* put_tokens(uint8_t* p, const ExpWrk& w) {
  for (int i = 0; i < w.ntok; ++i, p += kTokenBytes) {
    put16(p, w.tok[i].value);
    put16(p + 2, w.tok[i].code);
    put16(p + 4, w.tok[i].aux);
  }
  return p;
}

uint8_t* put_slots(uint8_t* p, const ExpWrk& w) {
  // Slots are copied as raw bytes in one block, so 3 slots take 24 bytes.
  const size_t n = static_cast<size_t>(w.nslot) * kSlotBytes;
  if (n > 0) std::memcpy(p, w.slot, n);
  return p + n;
}

uint8_t* put_refs(uint8_t* p, const ExpWrk& w) {
  for (int i = 0; i < w.nref; ++i, p += kRefBytes) {
    // Layout of the 14 bytes: name at 0, type at 8, position at 10, length at 12; get_refs reads
    // the same offsets.
    std::memcpy(p, w.ref[i].name, 8);
    put16(p + 8, w.ref[i].type);
    put16(p + 10, w.ref[i].position);
    put16(p + 12, w.ref[i].length);
  }
  return p;
}

uint8_t* put_pool(uint8_t* p, const ExpWrk& w) {
  for (int i = 0; i < w.npool; ++i, p += 2) put16(p, w.pool[i]);
  return p;
}

const uint8_t* get_tokens(const uint8_t* p, int n, ExpWrk& w) {
  w.ntok = static_cast<int16_t>(n);
  // The braces fill the members in order, so value, code and aux must stay in the order put_tokens
  // writes them.
  for (int i = 0; i < n; ++i, p += kTokenBytes) w.tok[i] = {get16(p), get16(p + 2), get16(p + 4)};
  return p;
}

const uint8_t* get_slots(const uint8_t* p, int n, ExpWrk& w) {
  w.nslot = static_cast<int16_t>(n);
  const size_t bytes = static_cast<size_t>(n) * kSlotBytes;
  if (bytes > 0) std::memcpy(w.slot, p, bytes);
  return p + bytes;
}

const uint8_t* get_refs(const uint8_t* p, int n, ExpWrk& w) {
  w.nref = static_cast<int16_t>(n);
  for (int i = 0; i < n; ++i, p += kRefBytes) {
    std::memcpy(w.ref[i].name, p, 8);
    w.ref[i].type = get16(p + 8);
    w.ref[i].position = get16(p + 10);
    w.ref[i].length = get16(p + 12);
  }
  return p;
}

// Words beyond n keep their old contents; npool alone says how many count.
const uint8_t* get_pool(const uint8_t* p, int n, ExpWrk& w) {
  w.npool = static_cast<int16_t>(n);
  for (int i = 0; i < n; ++i, p += 2) w.pool[i] = get16(p);
  return p;
}

}  // namespace expr::form
