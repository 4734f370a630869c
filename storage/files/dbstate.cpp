// DBSTATE, DBPATH and FSPEC with their byte images.
#include "storage/files/dbstate.h"

#include <cstring>

#include "core/dbstat.h"
#include "core/recfield.h"
#include "core/reset_registry.h"
#include "storage/files/dbfile.h"

namespace storage {

// Holds the open database's state, path and parsed name as globals, and converts two of them to
// and from fixed byte images. One field list per record serves the compile-time layout check, the
// encoder and the decoder, so an offset changes for all three together. Start values come from a
// reset routine registered during static initialization.
DbState DBSTATE;
DbPath DBPATH;
FSpec FSPEC;
DbFlag DBFLAG;

namespace {

template <class Io>
constexpr void dbstate_fields(Io& io, DbState& s) {
  io.text(0, s.drive, 8);
  io.text(8, s.name, 8);
  io.text(16, s.proven_pw, 8);
  io.text(24, s.owner_pw, 8);
  io.i16(32, s.open_flag);
  io.i16(34, s.changed);
  io.bytes(36, s.unused36, 6);
  io.i16(42, s.setting_a);
  io.i16(44, s.word44);
  io.i16(46, s.setting_b);
  io.i16(48, s.setting_c);
  io.i16(50, s.setting_d);
  io.i16(52, s.word52);
  io.i16(54, s.msg_switch);
  io.i16(56, s.bell_switch);
  // Offset 58 is not a multiple of four, so compilers normally pad the struct here; copying
  // DbState whole would not produce this image.
  io.i32(58, s.setting_e);
  io.bytes(62, s.unused62, 2);
}

template <class Io>
constexpr void dbpath_fields(Io& io, DbPath& p) {
  io.text(0, p.path, 80);
  io.i16(80, p.digit_pos);
}

static_assert(core::packed_to(core::record_layout<kDbStateBytes>([](auto& io) { dbstate_fields(io, DBSTATE); }),
                              kDbStateBytes));
static_assert(core::packed_to(core::record_layout<kDbPathBytes>([](auto& io) { dbpath_fields(io, DBPATH); }),
                              kDbPathBytes));

}  // namespace

void encode_dbstate(DbStateImage image) {
  core::RecordWriter<kDbStateBytes> w(image);
  dbstate_fields(w, DBSTATE);
}

void decode_dbstate(std::span<const uint8_t> prefix) {
  // A 54-byte prefix ends after word52 (52 + 2), so msg_switch, bell_switch and setting_e keep
  // their current values.
  core::decode_over<kDbStateBytes>(prefix, [](auto& io) { dbstate_fields(io, DBSTATE); });
}

void encode_dbpath(DbPathImage image) {
  core::RecordWriter<kDbPathBytes> w(image);
  dbpath_fields(w, DBPATH);
}

void decode_dbpath(std::span<const uint8_t> prefix) {
  // If the prefix stops before offset 80, the check below tests the digit position already held.
  core::decode_over<kDbPathBytes>(prefix, [](auto& io) { dbpath_fields(io, DBPATH); });
  // The digit position indexes the path: keep it inside it.
  if (DBPATH.digit_pos < 0 || DBPATH.digit_pos > 80) DBPATH.digit_pos = 0;
}

void reset_dbstate() {
  // Must come first: it zeroes everything, including the blanks and ones set below.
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
  // Works because FSpec holds only char arrays; an int16_t field would become 0x2020.
  std::memset(&FSPEC, ' ', sizeof FSPEC);
  DBFLAG = {};
  reset_dbfile();
}

namespace {
const bool kResetRegistered = core::register_reset(core::Layer::kStorage, "dbstate", reset_dbstate);
// The status word is core's, but it is the database file set's state.
const bool kStatusRegistered = core::register_reset(core::Layer::kStorage, "dbstat", core::reset_dbstat);
}  // namespace

}  // namespace storage
