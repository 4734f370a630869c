// The variable store's records and its access to the three pool blocks.
#include "expr/gvars/gvar.h"

#include <cstring>

#include "core/dbstat.h"
#include "core/pool.h"
#include "core/reset_registry.h"
#include "values/types.h"

namespace expr {

// Keeps the store's shared state and turns variable numbers into pool positions. A number selects
// an index word, which holds the entry's 1-based offset in the value block; the entry is a type
// word, a length word and the value. Block locations are looked up afresh, since a pool change can
// move them.
GvHdr GVHDR;
GvCtl GVCTL;
uint8_t GVSUFX[96];

void reset_gvar() {
  GVHDR = GvHdr{};
  GVCTL = GvCtl{};
  std::memset(GVSUFX, 0, sizeof GVSUFX);
}

uint8_t* gvbytes(int position) { return reinterpret_cast<uint8_t*>(core::POOL + position); }

int gvptr(int number) {
  if (number < 1 || number > GVCTL.count) return 0;
  // Offset 1 in a block located at 500 gives position 500.
  return gvar_detail::index_of(number) + core::blkloc(GVHDR.value_block) - 1;
}

namespace gvar_detail {

char* name_of(int k) {
  return reinterpret_cast<char*>(core::POOL + core::blkloc(GVHDR.names_block) + 4 * (k - 1));
}

int16_t& index_of(int k) { return core::POOL[core::blkloc(GVHDR.index_block) + k - 1]; }

int value_bytes(int type, int length) {
  if (values::is_text_type(type)) {
    if (type == values::kText && length > kGvTextMax) return -3;
    if (length < 1 || length > kGvVarTextMax) return -3;
    return length < 4 ? 4 : length;
  }
  int n = values::typbyt(type);
  return n == 0 ? -3 : n;
}

bool value_room(int words) {
  const int need = GVHDR.next_free + words;
  if (need <= GVHDR.value_size) return true;
  // With 90 as the next free word, 12 more need 102, so a block of 100 grows to 202.
  const int size = need + 100;
  if (size > 32767) return false;
  core::blkchg(GVHDR.value_block, size, 1);
  if (core::DBSTAT != 0) return false;
  GVHDR.value_size = static_cast<int16_t>(size);
  return true;
}

void unlink(int number) {
  // Read first: the shift below replaces this index word, and for the last variable the lower
  // count would make gvptr return 0.
  const int length = core::POOL[gvptr(number) + 1];
  for (int k = number; k < GVCTL.count; ++k) {
    std::memcpy(name_of(k), name_of(k + 1), 8);
    index_of(k) = index_of(k + 1);
  }
  --GVCTL.count;
  GVHDR.freed = static_cast<int16_t>(GVHDR.freed + (length + 1) / 2);
}

}  // namespace gvar_detail
namespace {
const bool kResetRegistered = core::register_reset(core::Layer::kExpr, "gvar", reset_gvar);
}  // namespace

}  // namespace expr
