// Where the buffer pool's words live (shared by the pool routines only).
#pragma once

#include <cstdint>

namespace storage {

// 65,504 bytes: the largest request the pool makes.
inline constexpr int kPoolMaxBytes = 65504;
inline constexpr int kPoolMaxWords = kPoolMaxBytes / 2;

// The word array behind POOL (kPoolMaxWords + 1 words, word 0 unused).
int16_t* pool_memory();

}  // namespace storage
