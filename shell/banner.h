// The start-up banner and the pieces it is made of (exposed for tests).
#pragma once

#include <cstdint>

#include "host/dos/dos.h"

namespace shell {

inline constexpr int kBannerRows = 25;
inline constexpr int kBannerCols = 80;

// The run table built into the program.
extern const uint16_t BANNER[];

// Expands a run table into the blank-filled buffer; returns the rows used.
[[nodiscard]] int expand_banner(const uint16_t* runs, int nwords, uint8_t buf[kBannerRows][kBannerCols]);
// One output bit of the 32-bit shift register (bit 31 out, bit 31 XOR bit
// 28 in), and an 11-bit number made of eleven such bits.
[[nodiscard]] int banner_bit(uint32_t& reg);
[[nodiscard]] int banner_random(uint32_t& reg);
// Seed from the DOS time: seconds and hundredths high, hours and minutes low.
uint32_t banner_seed(const host::DosClock& t);
// Copies text into row `row1` (from 1), centred on column 64.
void banner_center(uint8_t buf[kBannerRows][kBannerCols], int row1, const char* text, int len);
// Draws the frame, then reveals every other cell in random order;
// `after_cell` (may be null) runs after each cell taken.
void reveal_banner(uint8_t buf[kBannerRows][kBannerCols], int rows, uint8_t attr,
                   uint32_t seed, void (*after_cell)(int taken));
// Start-up step 17: messages 2273 and 200 in the banner, shown.
void show_banner();

}  // namespace shell
