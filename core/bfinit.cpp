// bfinit: obtains the pool memory at start-up and empties the block table.
#include "core/abort.h"
#include "core/dbstat.h"
#include "core/msgsink.h"
#include "core/pool.h"
#include "core/pool_memory.h"
#include "host/dos/dos.h"

namespace core {

namespace {
constexpr int kMinWords = 16384;
constexpr int kMaxCapacity = 32767;
constexpr int kStep = 256;
constexpr int kFloorBytes = 8192;
}  // namespace

int pool_request(int32_t largest) {
  // Ask for the largest block first, then 256 bytes less after each refusal.
  for (int request = kPoolMaxBytes; request > kFloorBytes; request -= kStep)
    if (request <= largest) return request;
  return 0;
}

void bfinit() { bfinit_from(host::largest_block()); }

void bfinit_from(int32_t largest) {
  BUFTAB.capacity = kMinWords;
  int got = pool_request(largest);
  int words = got / 2;
  POOL = got > 0 ? pool_memory() : nullptr;
  if (words < kMinWords) {
    core::msgvar_int(0, (kMinWords - words) * 2, 2257);
    core::errmsg2(2257, 2035);
    throw core::ProgramExit{1};
  }
  BUFTAB = BufTab{};
  BUFTAB.capacity = static_cast<int16_t>(words < kMaxCapacity ? words : kMaxCapacity);
  BUFTAB.top = 1;
  BUFTAB.highest = 0;
  BUFTAB.peak = 0;
  DBSTAT = 0;
}

}  // namespace core
