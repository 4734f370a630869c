// The buffer pool's memory and block table, and byte access to a block.
#include "core/pool.h"

#include <cassert>

#include "core/dbstat.h"
#include "core/pool_memory.h"
#include "core/reset_registry.h"

namespace core {

BufTab BUFTAB;
int16_t* POOL = nullptr;

namespace {
// The largest pool DOS could give: 65,504 bytes, plus the unused word 0.
int16_t g_words[kPoolMaxWords + 1];
}  // namespace

int16_t* pool_memory() { return g_words; }

uint8_t* blkptr(int block) {
  if (block < 1 || block > kPoolBlocks || POOL == nullptr) return nullptr;
  const BufEntry& e = BUFTAB.entry[block];
  if (e.first == 0) return nullptr;
  // A defined block always lies wholly inside the pool.
  assert(e.first >= 1 && e.first + e.items * e.size - 1 <= BUFTAB.capacity);
  return reinterpret_cast<uint8_t*>(POOL + e.first);
}

int blkbytes(int block) {
  if (block < 1 || block > kPoolBlocks) return 0;
  const BufEntry& e = BUFTAB.entry[block];
  if (e.first == 0) return 0;
  assert(e.first >= 1 && e.first + e.items * e.size - 1 <= BUFTAB.capacity);
  return static_cast<int>(e.items) * e.size * 2;
}

void reset_pool() {
  int16_t capacity = BUFTAB.capacity;
  BUFTAB = BufTab{};
  BUFTAB.capacity = capacity;
  DBSTAT = 0;
}

namespace {
const bool kResetRegistered = core::register_reset(core::Layer::kCore, "pool", reset_pool);
}  // namespace

}  // namespace core
