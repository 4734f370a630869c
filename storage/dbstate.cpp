// DBSTATE, DBPATH and FSPEC with their byte images.
#include "storage/dbstate.h"

#include <cstring>

#include "core/dbstat.h"
#include "core/le.h"
#include "core/reset.h"
#include "storage/dbfile.h"

namespace storage {

// Holds the shared records for the open database and its file names, and converts two of them to
// and from byte images with fixed offsets. Each decoder first encodes the current record, lays the
// given bytes over that image and loads the result back, so encoder and decoder must agree on
// every offset. The registered reset restores the defaults.
DbState DBSTATE;
DbPath DBPATH;
FSpec FSPEC;
DbFlag DBFLAG;

using values::get16;
using values::get32;
using values::put16;
using values::put32;

void encode_dbstate(uint8_t out[kDbStateBytes]) {
  const DbState& s = DBSTATE;
  std::memset(out, 0, kDbStateBytes);
  std::memcpy(out + 0, s.drive, 8);
  std::memcpy(out + 8, s.name, 8);
  std::memcpy(out + 16, s.proven_pw, 8);
  std::memcpy(out + 24, s.owner_pw, 8);
  put16(out + 32, s.open_flag);
  put16(out + 34, s.changed);
  std::memcpy(out + 36, s.unused36, 6);
  put16(out + 42, s.setting_a);
  put16(out + 44, s.word44);
  put16(out + 46, s.setting_b);
  put16(out + 48, s.setting_c);
  put16(out + 50, s.setting_d);
  put16(out + 52, s.word52);
  put16(out + 54, s.msg_switch);
  put16(out + 56, s.bell_switch);
  put32(out + 58, s.setting_e);
  std::memcpy(out + 62, s.unused62, 2);
}

void decode_dbstate(const uint8_t* in, int n) {
  if (n <= 0) return;
  if (n > kDbStateBytes) n = kDbStateBytes;
  uint8_t img[kDbStateBytes];
  encode_dbstate(img);
  // A short input replaces only a prefix: with n = 34 everything through open_flag is new, while
  // changed and all later fields keep their current values.
  std::memcpy(img, in, static_cast<size_t>(n));
  DbState& s = DBSTATE;
  std::memcpy(s.drive, img + 0, 8);
  std::memcpy(s.name, img + 8, 8);
  std::memcpy(s.proven_pw, img + 16, 8);
  std::memcpy(s.owner_pw, img + 24, 8);
  s.open_flag = get16(img + 32);
  s.changed = get16(img + 34);
  std::memcpy(s.unused36, img + 36, 6);
  s.setting_a = get16(img + 42);
  s.word44 = get16(img + 44);
  s.setting_b = get16(img + 46);
  s.setting_c = get16(img + 48);
  s.setting_d = get16(img + 50);
  s.word52 = get16(img + 52);
  s.msg_switch = get16(img + 54);
  s.bell_switch = get16(img + 56);
  s.setting_e = get32(img + 58);
  std::memcpy(s.unused62, img + 62, 2);
}

void encode_dbpath(uint8_t out[kDbPathBytes]) {
  std::memcpy(out, DBPATH.path, 80);
  put16(out + 80, DBPATH.digit_pos);
}

void decode_dbpath(const uint8_t* in, int n) {
  if (n <= 0) return;
  uint8_t img[kDbPathBytes];
  encode_dbpath(img);
  // With n = 80 the path is replaced and the digit position survives; with n = 81 the position
  // mixes a new byte with an old one, so the range check below must follow the merge.
  std::memcpy(img, in, static_cast<size_t>(n > kDbPathBytes ? kDbPathBytes : n));
  std::memcpy(DBPATH.path, img, 80);
  int d = get16(img + 80);
  // The digit position indexes the path: keep it inside it.
  if (d < 0 || d > 80) d = 0;
  DBPATH.digit_pos = static_cast<int16_t>(d);
}

void reset_dbstate() {
  // Zeroes every field first; the lines below set only the defaults that are not zero.
  DBSTATE = {};
  std::memset(DBSTATE.drive, ' ', 8);
  std::memset(DBSTATE.name, ' ', 8);
  std::memset(DBSTATE.proven_pw, ' ', 8);
  std::memset(DBSTATE.owner_pw, ' ', 8);
  DBSTATE.word44 = 1;
  DBSTATE.setting_b = 1;
  DBSTATE.setting_d = 1;
  DBSTATE.msg_switch = 1;
  DBSTATE.bell_switch = 1;
  std::memset(DBPATH.path, ' ', 80);
  DBPATH.digit_pos = 0;
  // Fills the whole record bytewise, which suits character fields only: a 16-bit number would
  // become 0x2020.
  std::memset(&FSPEC, ' ', sizeof FSPEC);
  DBFLAG = {};
  reset_dbfile();
}

namespace {
// The initializer is there for its side effect, registering the reset during static
// initialization.
const bool kResetRegistered = core::register_reset(core::Layer::kStorage, "dbstate", reset_dbstate);
// The status word is core's, but it is the database file set's state.
const bool kStatusRegistered = core::register_reset(core::Layer::kStorage, "dbstat", reset_dbstat);
}  // namespace

}  // namespace storage
