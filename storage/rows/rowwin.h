// Helpers shared by the row-file window routines (locrow, f2mods, f2flsf).
// Private to storage/rows/.
#pragma once

#include <cstdint>

namespace storage {

// Bytes of window w's pool block (nullptr when the block is not defined).
uint8_t* window_bytes(int w);
// Writes window w's dirty range back.  true when written (the range is then
// clean); false leaves it dirty.
[[nodiscard]] bool write_back(int w);
// Copies into window w, which holds [a, a + n), the bytes that other windows
// hold changed and not yet written for that range.
void copy_dirty_into(int w, int32_t a, int n);

}  // namespace storage
