// The engine's status word: set by every storage call (and by the pool and
// the value routines it uses) and read by the caller just after.
#pragma once

#include <cstdint>

namespace core {

// The codes every caller may meet; a few routines add codes of their own.
enum DbStatus : int16_t {
  kDbOk = 0,
  kDbEnd = -1,           // the end of a scan, or not found
  kDbNone = 1,           // nothing further (no free work block)
  kDbPoolFull = 1001,    // the pool cannot hold the request
  kDbNoBlock = 1002,     // the pool block is not defined
  kDbFileFailed = 2000,  // a database file failed (the message is shown)
};

extern int16_t DBSTAT;

void reset_dbstat();

}  // namespace core
