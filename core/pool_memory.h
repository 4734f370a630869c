// Where the buffer pool's words live (shared by the pool routines only).
#pragma once

#include <cstdint>

namespace core {

// 65,504 bytes: the largest request the pool makes.
inline constexpr int kPoolMaxBytes = 65504;
inline constexpr int kPoolMaxWords = kPoolMaxBytes / 2;

// The word array behind POOL (kPoolMaxWords + 1 words, word 0 unused).
int16_t* pool_memory();

// The bytes the pool obtains when DOS's largest free block is `largest`
// (0 when every request is refused).
[[nodiscard]] int pool_request(int32_t largest);
// bfinit with a given largest free block.
void bfinit_from(int32_t largest);

}  // namespace core
