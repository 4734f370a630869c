// The row file's windows and transfers: a row made available in a window,
// changed bytes marked and written back, reads and writes at an address.
// Private to storage/.
#pragma once

#include <cstdint>

#include "core/dbstat.h"

namespace storage {

// Makes the row at `address` available in window w (1..6), `needed` bytes
// of it (0 = the row as stored), and returns the word offset of its first
// byte in the window's pool block.  DBSTAT 2000 on failure.
[[nodiscard]] int locrow(int w, int32_t address, int needed);
// Marks `count` bytes (0 = the whole row) from pool word `word` of window w
// (0 = the window holding that word) as changed.
void f2mods(int w, int word, int count);
// Writes back the dirty range of window w (0 = all six); forget != 0 empties
// the windows written.  1 = every write done, 0 = a write failed.
[[nodiscard]] int f2flsf(int w, int forget);
// Transfer at a row-file address (0 = the current position): the bytes
// moved, -1 when the seek failed (a DOS error gives a negative count).
[[nodiscard]] int readf2(int handle, int32_t address, void* buffer, int count);
[[nodiscard]] int writf2(int handle, int32_t address, const void* buffer, int count);

}  // namespace storage
