// Guards that give back what a command holds (a pool block, open handles)
// on every way out, the abort to the main menu included.
#pragma once

#include "core/blkguard.h"
#include "host/dos/dos.h"

namespace doscmd {

using PoolBlock = core::PoolBlock;

struct Handle {
  int h = -1;
  Handle() = default;
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (h >= 0) host::dos().close(h);
  }
  // Closes the handle; the DOS result (0 or minus an error).
  int close() {
    int r = h >= 0 ? host::dos().close(h) : 0;
    h = -1;
    return r;
  }
};

}  // namespace doscmd
