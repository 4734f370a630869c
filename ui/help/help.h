// Help screens from the help file, with F10 chaining.
#pragma once

#include <cstdint>

namespace ui {

struct HlpCtl {
  int16_t handle;
  uint8_t index[1024];
  int16_t count;        // entries + 1; -1 = help file not open
  char name[12];
  int16_t name_len;
  int16_t block;        // number of the index block in memory
};
extern HlpCtl HLPCTL;

void apxhlp(const char* code3, int row, int col, int clear);
void ahopen();
void lochlp(const char* code, int codelen, int& entry);
// Returns 0 when shown, non-zero when the screen could not be shown.
[[nodiscard]] int helper(const char code8[8], int row, int col, int clear, char chained[8]);

void reset_help();

// Number of 1,024-byte blocks in the open help file (line records must lie
// inside it).
extern int32_t HLPBLOCKS;
// Most line records one screen may have; a longer chain is cut there.
inline constexpr int kHelpMaxRecords = 200;

}  // namespace ui
