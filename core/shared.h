// Records every part of the program reads: display settings, diagnostics
// and the tables of the settings file (filled by the shell at start-up).
#pragma once

#include <cstdint>

namespace core {

struct Colors {
  int16_t fg = 7;
  int16_t bg16 = 0;     // background x 16
  int16_t attr = 7;
  int16_t method = 2;   // 0 direct with retrace waits, 1 monochrome memory, 2 BIOS
  int16_t mono = 0;
};
extern Colors COLORS;
inline constexpr int kColorsHandoverBytes = 8;

struct DebugL {
  int16_t level = 0;
  int16_t second = 2;
};
extern DebugL DEBUGL;

// Tables of the settings file.  Entries are 8-character blank-padded names,
// numbered from 1 as the other subsystems refer to them.
inline constexpr int kMaxKeywords = 150;
inline constexpr int kMaxReserved = 40;
inline constexpr int kOpWords = 70;
struct SpChar {
  char name[6][8];
  int16_t value[6];
};
extern SpChar SPCHAR;
extern char TYPNAM[9][8];
extern int16_t TYPNAM_WIDTH;   // 8
extern char RESWRD[kMaxReserved][8];
extern int16_t RESWRD_COUNT;
extern char KEYWRD[kMaxKeywords][8];
extern uint8_t KEYWRD_COUNT;
extern char OPWORD[kOpWords][8];
extern int16_t OPWORD_COUNT;
extern char SECT7[14][8];      // fourteen names, not used by this program

// Entry n (1-based) of KEYWRD; blanks when out of range.
const char* keyword(int n);

// The SPCHAR names and value words, and every settings table, as before the
// settings file is read (names blank; SPCHAR's built-in values).
void reset_spchar();
void reset_setting_tables();
// COLORS, DEBUGL and the settings tables as at start-up.
void reset_globals();

}  // namespace core
