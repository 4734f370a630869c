// A pool block held for the length of a scope: given back on every way
// out, the abort to the main menu included.
#pragma once

#include "core/pool.h"

namespace core {

struct PoolBlock {
  int block = 0;  // 0 while none is held
  PoolBlock() = default;
  PoolBlock(const PoolBlock&) = delete;
  PoolBlock& operator=(const PoolBlock&) = delete;
  ~PoolBlock() { release(); }
  void release() {
    if (block != 0) blkclr(block);
    block = 0;
  }
};

}  // namespace core
