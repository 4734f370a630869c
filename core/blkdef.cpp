// blkdef, blkchg, blkclr: define, resize and release pool blocks.  The
// defined blocks always lie one after another from word 1, so a resize moves
// every later block by the change in size.
#include <cassert>
#include <cstring>

#include "core/dbstat.h"
#include "core/pool.h"

namespace core {

namespace {

bool valid_block(int block) { return block >= 1 && block <= kPoolBlocks; }

int32_t words_of(int items, int size) {
  return static_cast<int32_t>(items) * static_cast<int32_t>(size);
}

}  // namespace

void blkdef(int block, int items, int size) {
  DBSTAT = 0;
  if (!valid_block(block)) {
    DBSTAT = kDbNoBlock;
    return;
  }
  if (BUFTAB.entry[block].first != 0) blkclr(block);
  DBSTAT = 0;
  int32_t words = words_of(items, size);
  if (words < 0 || POOL == nullptr || BUFTAB.capacity - words < BUFTAB.top) {
    DBSTAT = kDbPoolFull;
    return;
  }
  BufEntry& e = BUFTAB.entry[block];
  e.first = BUFTAB.top;
  e.items = static_cast<int16_t>(items);
  e.size = static_cast<int16_t>(size);
  BUFTAB.top = static_cast<int16_t>(BUFTAB.top + words);
  if (BUFTAB.top > BUFTAB.peak) BUFTAB.peak = BUFTAB.top;
  if (block > BUFTAB.highest) BUFTAB.highest = static_cast<int16_t>(block);
  // The defined blocks lie one after another inside the pool.
  assert(e.first >= 1 && BUFTAB.top <= BUFTAB.capacity);
}

void blkchg(int block, int items, int size) {
  DBSTAT = 0;
  if (!valid_block(block)) {
    DBSTAT = kDbNoBlock;
    return;
  }
  BufEntry& e = BUFTAB.entry[block];
  if (e.first == 0) {
    blkdef(block, items, size);
    return;
  }
  int32_t old_words = words_of(e.items, e.size);
  int32_t new_words = words_of(items, size);
  if (new_words < 0) {
    DBSTAT = kDbPoolFull;
    return;
  }
  if (new_words == old_words) {
    e.items = static_cast<int16_t>(items);
    e.size = static_cast<int16_t>(size);
    return;
  }
  int32_t delta = new_words - old_words;
  if (BUFTAB.capacity - BUFTAB.top < delta) {
    DBSTAT = kDbPoolFull;
    return;
  }
  int32_t after = e.first + old_words;  // first word of the next block
  if (after < BUFTAB.top) {
    std::memmove(POOL + after + delta, POOL + after,
                 static_cast<size_t>(BUFTAB.top - after) * sizeof(int16_t));
  }
  e.items = static_cast<int16_t>(items);
  e.size = static_cast<int16_t>(size);
  // Every block that starts at or after the end of this one moves with the
  // words (a block of zero words shares its start with the next block).
  for (int k = 1; k <= kPoolBlocks; ++k) {
    BufEntry& other = BUFTAB.entry[k];
    if (k != block && other.first != 0 && other.first >= after)
      other.first = static_cast<int16_t>(other.first + delta);
  }
  BUFTAB.top = static_cast<int16_t>(BUFTAB.top + delta);
  if (BUFTAB.top > BUFTAB.peak) BUFTAB.peak = BUFTAB.top;
  assert(e.first >= 1 && e.first + new_words <= BUFTAB.top && BUFTAB.top <= BUFTAB.capacity);
}

void blkclr(int block) {
  if (!valid_block(block) || BUFTAB.entry[block].first == 0) return;
  blkchg(block, 0, 0);
  BUFTAB.entry[block].first = 0;
}

}  // namespace core
