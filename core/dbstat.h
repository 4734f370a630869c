// The engine's status word: set by every storage call (and by the pool and
// the value routines it uses) and read by the caller just after.
#pragma once

#include <cstdint>

namespace storage {

// 0 success, -1 end of a scan or not found, 1 nothing further, 1001 the pool
// is full, 1002 a pool block is not defined, 2000 a file failed (message
// shown), and a few routine-specific codes.
extern int16_t DBSTAT;

void reset_dbstat();

}  // namespace storage
