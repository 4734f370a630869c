// Keyboard macros and keystroke recording/playback state.
#pragma once

#include <cstdint>
#include <span>

#include "macros/bfile.h"

namespace macros {

inline constexpr int kMacroCount = 40;
inline constexpr int kMacroPool = 512;
inline constexpr int kMacTabBytes = 758;

struct MacTab {
  uint8_t pool[kMacroPool];
  int16_t key[kMacroCount + 1];    // [1..40] scan codes
  int16_t len[kMacroCount + 1];
  int16_t start[kMacroCount + 1];  // 1-based pool position
  int16_t count;
  int16_t define_key;              // 84
  int16_t list_key;                // 86
};
extern MacTab MACTAB;

struct MacCtl {
  int16_t playback;   // bit 0: a playback file is open
  int16_t recording;  // bit 0: a recording file is open
  Fcb fcb;
  uint8_t buffer[512];
  int16_t record_key;  // 90
  int16_t play_key;    // 91
  int16_t prompt;      // set while keyrec/keypla ask for a name
};
extern MacCtl MACCTL;

using MacTabImage = std::span<uint8_t, kMacTabBytes>;
void encode_mactab(MacTabImage image);
// Decodes a prefix of the image (the first 758 bytes of a longer one) over
// MACTAB; a table that breaks its invariants is emptied (define and list
// keys back to 84 and 86).
void decode_mactab(std::span<const uint8_t> prefix);
// Checks MACTAB's invariants.
[[nodiscard]] bool mactab_valid();

// Opens `name` (blank padded, 80) as the playback file; true when on.
[[nodiscard]] bool start_playback(const char* name80);
// Flushes and closes an open recording file (shut-down, Ctrl-Break).
void close_recording();

// Routines bound to Shift-F1, Shift-F3, Shift-F7, Shift-F8.
void macdef();
void maclst();
void keyrec();
// Whether keystrokes may be recorded into the file `name` (`len`
// characters): refused on the program's read-only drive and for a database
// catalog, asked (No first) for any other existing file; false after the
// message or a No.
bool recchk(const char* name, int len);
void keypla();
void chdisp(int key, int kind);
void readch(char* buf, int fieldlen, int& len);

void reset_macros();

}  // namespace macros
