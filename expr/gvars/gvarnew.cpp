// Creating a variable: its name, index word and value entry, growing the
// blocks in steps as needed.
#include <cstring>

#include "core/dbstat.h"
#include "core/pool.h"
#include "core/text.h"
#include "expr/gvars/gvar.h"
#include "values/types.h"

namespace expr {

// Creates a variable unless the name is taken, in which case number is set and the result tells
// whether the type agrees. New ones go through append, which gvput also uses to re-create a
// variable under its old name. Room is secured in the blocks before the count changes, so a failed
// growth adds no variable.
int gvnew(const char name[8], int type, int length, int& number, int& position) {
  using namespace gvar_detail;
  core::DBSTAT = 0;
  char nm[8];
  std::memcpy(nm, name, 8);
  if (core::lenb(nm, 8) == 0) return -3;  // a blank name would name a number
  int k = 0;
  if (gvname(nm, k) == 0) {
    int t, l, p;
    number = k;
    if (gvinfo(k, t, l, p) == 0 && t == type) {
      position = p;
      return 1;
    }
    return -2;
  }
  const int size = value_bytes(type, length);
  if (size < 0) return -3;
  return append(nm, type, size, number, position);
}

namespace gvar_detail {

int append(const char name[8], int type, int size, int& number, int& position) {
  if (GVCTL.count >= GVCTL.capacity) {
    const int cap = GVCTL.capacity + 20;
    core::blkchg(GVHDR.names_block, cap, 4);
    if (core::DBSTAT != 0) return -1;
    core::blkchg(GVHDR.index_block, cap, 1);
    if (core::DBSTAT != 0) return -1;
    // Raised once both blocks have grown; if the second fails, the names block is merely larger
    // than recorded.
    GVCTL.capacity = static_cast<int16_t>(cap);
    GVHDR.name_capacity = static_cast<int16_t>(cap);
  }
  const int w = entry_words(size);
  if (!value_room(w)) return -1;
  ++GVCTL.count;
  number = GVCTL.count;
  std::memcpy(name_of(number), name, 8);
  index_of(number) = GVHDR.next_free;
  // gvptr needs the new count and index word, so both are set first.
  const int entry = gvptr(number);
  core::POOL[entry] = static_cast<int16_t>(type);
  core::POOL[entry + 1] = static_cast<int16_t>(size);
  position = entry + 2;
  std::memset(gvbytes(position), 0, static_cast<size_t>(size));
  values::setnul(gvbytes(position));
  // A value of 8 bytes takes 6 words, moving next_free from 1 to 7.
  GVHDR.next_free = static_cast<int16_t>(GVHDR.next_free + w);
  return 0;
}

}  // namespace gvar_detail
}  // namespace expr
