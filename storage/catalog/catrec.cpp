// Byte images of the catalog file's records: the 56-byte header, the
// 42-byte table record, the 18-byte column record and the 120-byte settings
// record.  Each record's fields are listed once, with their offsets; the
// writer, the reader and the layout check below all walk that one list.
#include <cstring>

#include "core/dbstat.h"
#include "core/expflg.h"
#include "core/shared.h"
#include "core/recfield.h"
#include "storage/catalog/catalog.h"
#include "storage/files/dbstate.h"
#include "values/dates.h"
#include "values/settings.h"
#include "storage/catalog/catfile.h"
#include "storage/files/fctl.h"
#include "storage/files/scramble.h"

namespace storage {

namespace {

// An 8-byte password field: scrambled on the way out, unscrambled on the
// way in.
template <class Io>
constexpr void password(Io& io, int at, char (&pw)[8]) {
  io.custom(
      at, 8, [&pw](uint8_t* out) { pwscr(pw, reinterpret_cast<char*>(out)); },
      [&pw](const uint8_t* in) { pwscr(reinterpret_cast<const char*>(in), pw); });
}

template <class Io>
constexpr void header_fields(Io& io, CatalogHeader& h) {
  io.i16(0, h.mark);
  for (int i = 0; i < kSections; ++i) io.i16(2 + 2 * i, h.start[i]);
  for (int i = 0; i < kSections; ++i) io.i16(18 + 2 * i, h.length[i]);
  password(io, 34, h.owner_pw);
  io.i32(42, h.row_end);
  io.i32(46, h.index_size);
  io.i16(50, h.tables);
  io.i16(52, h.columns);
  io.constant(54, 0);
}

template <class Io>
constexpr void table_fields(Io& io, RelTab& r, int t) {
  io.text(0, r.name[t], 8);
  password(io, 8, r.read_pw[t]);
  password(io, 16, r.modify_pw[t]);
  io.i16(24, r.row_len[t]);
  io.i16(26, r.col_count[t]);
  io.i32(28, r.row_count[t]);
  io.i32(32, r.first_row[t]);
  io.i32(36, r.last_row[t]);
  io.i16(40, r.first_col[t]);
}

template <class Io>
constexpr void column_fields(Io& io, AttTab& a, int c) {
  io.text(0, a.name[c], 8);
  io.i16(8, a.word_pos[c]);
  io.i16(10, a.type[c]);
  io.i16(12, a.length[c]);
  io.i32(14, a.root[c]);
}

// The display settings of the database.  The pictures go through the
// routines that install them, so the date and time formats stay whole.
template <class Io>
constexpr void settings_fields(Io& io, DbState& s) {
  io.i16(0, s.setting_a);
  io.i16(2, s.setting_b);
  io.i16(4, s.setting_c);
  io.i16(6, s.setting_d);
  io.i32(8, s.setting_e);
  for (int i = 0; i < 6; ++i) io.i16(12 + 2 * i, core::SPCHAR.value[i]);
  io.text(24, values::NULVAL.text, 4);
  io.custom(
      28, values::kDatePicMax, [](uint8_t* out) { values::noplus(reinterpret_cast<char*>(out)); },
      [](const uint8_t* in) { (void)values::setdtf(2, reinterpret_cast<const char*>(in), values::kDatePicMax); });
  io.i16(58, values::DATFMT.day_order);
  io.i16(60, values::DATFMT.month_order);
  io.i16(62, values::DATFMT.year_order);
  io.custom(
      64, values::kTimePicMax,
      [](uint8_t* out) { std::memcpy(out, values::TIMVOC + values::kTvPicture, values::kTimePicMax); },
      [](const uint8_t* in) { (void)values::setdtf(4, reinterpret_cast<const char*>(in), values::kTimePicMax); });
  io.i16(84, values::TIMFMT.hour_order);
  io.i16(86, values::TIMFMT.minute_order);
  io.i16(88, values::TIMFMT.second_order);
  io.text(90, values::CURFMT.symbol, 4);
  io.i16(94, values::CURFMT.convention);
  io.i16(96, values::CURFMT.symbol_len);
  io.i16(98, values::CURFMT.placement);
  io.i16(100, values::CURFMT.decimals);
  io.i16(102, core::EXPFLG.null_as_zero);
  io.constant(104, 2048);  // the longest row in words; written, never read back
}

// Every field in order and inside its record; the header and the table and
// column records are covered without a gap, the settings record up to its
// 14 zero bytes.
static_assert(core::packed_to(core::record_layout<kHeaderBytes>([](auto& io) {
                                CatalogHeader h{};
                                header_fields(io, h);
                              }),
                              kHeaderBytes));
static_assert(core::packed_to(
    core::record_layout<kTableRecBytes>([](auto& io) { table_fields(io, RELTAB, 1); }), kTableRecBytes));
static_assert(core::packed_to(
    core::record_layout<kColumnRecBytes>([](auto& io) { column_fields(io, ATTTAB, 1); }), kColumnRecBytes));
static_assert(core::packed_to(core::record_layout<kSettingsBytes>([](auto& io) { settings_fields(io, DBSTATE); }),
                              kSettingsBytes - 14));

}  // namespace

void encode_header(const CatalogHeader& h, HeaderImage image) {
  core::RecordWriter<kHeaderBytes> w(image);
  CatalogHeader fields = h;
  header_fields(w, fields);
}

CatalogHeader decode_header(std::span<const uint8_t, kHeaderBytes> image) {
  CatalogHeader h{};
  core::RecordReader<kHeaderBytes> r(image);
  header_fields(r, h);
  return h;
}

void encode_table_rec(int t, TableRecImage image) {
  core::RecordWriter<kTableRecBytes> w(image);
  table_fields(w, RELTAB, t);
}

void decode_table_rec(std::span<const uint8_t, kTableRecBytes> image, int t) {
  core::RecordReader<kTableRecBytes> r(image);
  table_fields(r, RELTAB, t);
}

void encode_column_rec(int c, ColumnRecImage image) {
  core::RecordWriter<kColumnRecBytes> w(image);
  column_fields(w, ATTTAB, c);
}

void decode_column_rec(std::span<const uint8_t, kColumnRecBytes> image, int c) {
  core::RecordReader<kColumnRecBytes> r(image);
  column_fields(r, ATTTAB, c);
}

void encode_settings(std::span<uint8_t, kSettingsBytes> image) {
  core::RecordWriter<kSettingsBytes> w(image);
  settings_fields(w, DBSTATE);
}

void decode_settings(std::span<const uint8_t, kSettingsBytes> image) {
  core::RecordReader<kSettingsBytes> r(image);
  settings_fields(r, DBSTATE);
  values::derive_numfmt();
}

}  // namespace storage
