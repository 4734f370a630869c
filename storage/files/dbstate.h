// State of the open database and the name of its files.  DBSTATE's first 54
// bytes and DBPATH are records of the hand-over file, so their byte images
// are fixed (encode/decode below).
#pragma once

#include <cstdint>
#include <span>

#include "core/dbstat.h"

namespace storage {

struct DbState {
  char drive[8];          // 0-7   drive part of the name as typed
  char name[8];           // 8-15  base name, 1 to 7 characters
  char proven_pw[8];      // 16-23
  char owner_pw[8];       // 24-31
  int16_t open_flag;      // 32    bit 0 while a database is open
  int16_t changed;        // 34
  uint8_t unused36[6];    // 36-41
  int16_t setting_a;      // 42
  int16_t word44;         // 44    initial 1
  int16_t setting_b;      // 46    initial 1
  int16_t setting_c;      // 48
  int16_t setting_d;      // 50    initial 1
  int16_t word52;         // 52
  int16_t msg_switch;     // 54    error messages on (1)
  int16_t bell_switch;    // 56    beep on (1)
  int32_t setting_e;      // 58
  uint8_t unused62[2];    // 62
};
inline constexpr int kDbStateBytes = 64;
inline constexpr int kDbStateHandoverBytes = 54;

struct DbPath {
  char path[80];
  int16_t digit_pos;  // 1-based position of the digit in path
};
inline constexpr int kDbPathBytes = 82;

// The parsed form of the name the user gave.
struct FSpec {
  char drive[2];
  char dir[64];
  char name[8];
  char ext[4];
  char full[80];
};

// Multi-user word and lock counter: this program works single-user and only
// clears them (dbclos).
struct DbFlag {
  int16_t multi_user;
  int16_t locks;
};

extern DbState DBSTATE;
extern DbFlag DBFLAG;
extern DbPath DBPATH;
extern FSpec FSPEC;

using DbStateImage = std::span<uint8_t, kDbStateBytes>;
using DbPathImage = std::span<uint8_t, kDbPathBytes>;
void encode_dbstate(DbStateImage image);
// Decodes a prefix of the image (the first 64 bytes of a longer one) over
// DBSTATE, leaving the fields it does not reach.
void decode_dbstate(std::span<const uint8_t> prefix);
void encode_dbpath(DbPathImage image);
// As decode_dbstate; a digit position outside the path becomes 0.
void decode_dbpath(std::span<const uint8_t> prefix);

// Initial values (program start); also resets the file control records, the
// catalog and the scramble key (storage/files/dbfile.h).
void reset_dbstate();

}  // namespace storage
