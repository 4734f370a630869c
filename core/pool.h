// The buffer pool: one word array divided into numbered blocks that can be
// defined, resized and released at run time.  The pool is compacted on every
// change, so a block's position is asked for (blkloc) just before each use.
#pragma once

#include <cstdint>

namespace core {

inline constexpr int kPoolBlocks = 40;

struct BufEntry {
  int16_t first = 0;  // first word index in POOL (0 = not defined)
  int16_t items = 0;
  int16_t size = 0;   // item size in words
};

struct BufTab {
  BufEntry entry[kPoolBlocks + 1];  // entry[1..40]
  int16_t top = 1;
  int16_t capacity = 0;
  int16_t highest = 0;
  int16_t peak = 0;
};

extern BufTab BUFTAB;
// POOL[1..capacity]; POOL[0] is unused so indexes match the block table.
extern int16_t* POOL;

void bfinit();  // shows 2257/2035 and ends the program when memory is short
void blkdef(int block, int items, int size);
void blkchg(int block, int items, int size);
void blkclr(int block);
[[nodiscard]] int blkloc(int block);
void nxtblk(int& block, int items, int size);

// Byte address of a block's first word (nullptr when undefined); valid only
// until the next pool change.
uint8_t* blkptr(int block);
// Size of a defined block in bytes (0 when undefined).
[[nodiscard]] int blkbytes(int block);

// Empties the block table (as after bfinit) without giving the memory back.
void reset_pool();

}  // namespace core
