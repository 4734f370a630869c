// The hand-over file's byte records: the 386-byte header that says where
// each of the 64 records lies and how long it is, and the colours record
// (record 18).  The database records (2 and 3) are storage's, the macro
// table (19) is the macros'.
#pragma once

#include <cstdint>
#include <span>

#include "core/shared.h"

namespace shell {

inline constexpr int kHandoverMagic = 200;
inline constexpr int kHandoverRecords = 64;
inline constexpr int kHandoverHeaderBytes = 2 + 4 * kHandoverRecords + 2 * kHandoverRecords;  // 386
static_assert(kHandoverHeaderBytes == 386);
// Record 1: the name of the program the caller runs next, then blanks.
inline constexpr int kNextProgramBytes = 28;

// Entry n - 1 is record n: its absolute file offset and its length.
struct HandoverHeader {
  int16_t magic = 0;
  int32_t offset[kHandoverRecords] = {};
  int16_t length[kHandoverRecords] = {};
};

using HandoverHeaderImage = std::span<uint8_t, kHandoverHeaderBytes>;
void encode_handover_header(const HandoverHeader& h, HandoverHeaderImage image);
HandoverHeader decode_handover_header(std::span<const uint8_t, kHandoverHeaderBytes> image);

// COLORS' first four words (the monochrome flag stays with the program).
using ColorsImage = std::span<uint8_t, core::kColorsHandoverBytes>;
void encode_colors(ColorsImage image);
// Takes the whole words of a prefix over COLORS; a screen-write method that
// does not exist becomes 2 (BIOS).
void decode_colors(std::span<const uint8_t> prefix);

}  // namespace shell
