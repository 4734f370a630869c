// Byte images of the catalog file's records: the 42-byte table record, the
// 18-byte column record and the 120-byte settings record.
#include <cstring>

#include "core/dbstat.h"
#include "core/globals.h"
#include "core/le.h"
#include "storage/catalog.h"
#include "storage/dbfile.h"
#include "storage/dbstate.h"
#include "values/dates.h"
#include "values/settings.h"

namespace storage {

using values::get16;
using values::get32;
using values::put16;
using values::put32;

// Turns catalog entries and display settings into fixed-size byte images and back, each field at a
// set offset. Encoders read and decoders fill the shared records RELTAB, ATTTAB, DBSTATE and the
// format settings directly. Each pair must agree on every offset and width, since the image
// carries no field marks. Decoders store what they find unchecked, so range checks fall to the
// caller.
void encode_table_rec(int t, TableRecImage image) {
  uint8_t* out = image.data();
  const RelTab& r = RELTAB;
  std::memcpy(out + 0, r.name[t], 8);
  pwscr(r.read_pw[t], reinterpret_cast<char*>(out + 8));
  pwscr(r.modify_pw[t], reinterpret_cast<char*>(out + 16));
  put16(out + 24, r.row_len[t]);
  put16(out + 26, r.col_count[t]);
  put32(out + 28, r.row_count[t]);
  put32(out + 32, r.first_row[t]);
  put32(out + 36, r.last_row[t]);
  put16(out + 40, r.first_col[t]);
}

// The passwords pass through pwscr here as they do on the way out, with image and catalog changing
// places.
void decode_table_rec(std::span<const uint8_t, kTableRecBytes> image, int t) {
  const uint8_t* in = image.data();
  RelTab& r = RELTAB;
  std::memcpy(r.name[t], in + 0, 8);
  pwscr(reinterpret_cast<const char*>(in + 8), r.read_pw[t]);
  pwscr(reinterpret_cast<const char*>(in + 16), r.modify_pw[t]);
  r.row_len[t] = get16(in + 24);
  r.col_count[t] = get16(in + 26);
  r.row_count[t] = get32(in + 28);
  r.first_row[t] = get32(in + 32);
  r.last_row[t] = get32(in + 36);
  r.first_col[t] = get16(in + 40);
}

// The fields fill the record exactly: 8 + 2 + 2 + 2 + 4 = 18 bytes. The root lies at offset 14,
// not a multiple of 4, and is stored bytewise through put32.
void encode_column_rec(int c, ColumnRecImage image) {
  uint8_t* out = image.data();
  const AttTab& a = ATTTAB;
  std::memcpy(out + 0, a.name[c], 8);
  put16(out + 8, a.word_pos[c]);
  put16(out + 10, a.type[c]);
  put16(out + 12, a.length[c]);
  put32(out + 14, a.root[c]);
}

void decode_column_rec(std::span<const uint8_t, kColumnRecBytes> image, int c) {
  const uint8_t* in = image.data();
  AttTab& a = ATTTAB;
  std::memcpy(a.name[c], in + 0, 8);
  a.word_pos[c] = get16(in + 8);
  a.type[c] = get16(in + 10);
  a.length[c] = get16(in + 12);
  a.root[c] = get32(in + 14);
}

void encode_settings(std::span<uint8_t, kSettingsBytes> image) {
  uint8_t* out = image.data();
  // Bytes 106 to 119 belong to no field; clearing first keeps stray memory out of the file.
  std::memset(out, 0, kSettingsBytes);
  const DbState& s = DBSTATE;
  put16(out + 0, s.setting_a);
  put16(out + 2, s.setting_b);
  put16(out + 4, s.setting_c);
  put16(out + 6, s.setting_d);
  put32(out + 8, s.setting_e);
  for (int i = 0; i < 6; ++i) put16(out + 12 + 2 * i, shell::SPCHAR.value[i]);
  std::memcpy(out + 24, values::NULVAL.text, 4);
  // The picture has 30 bytes, 28 to 57, before the day order at 58.
  values::noplus(reinterpret_cast<char*>(out + 28));
  put16(out + 58, values::DATFMT.day_order);
  put16(out + 60, values::DATFMT.month_order);
  put16(out + 62, values::DATFMT.year_order);
  std::memcpy(out + 64, values::TIMVOC + values::kTvPicture, values::kTimePicMax);
  put16(out + 84, values::TIMFMT.hour_order);
  put16(out + 86, values::TIMFMT.minute_order);
  put16(out + 88, values::TIMFMT.second_order);
  std::memcpy(out + 90, values::CURFMT.symbol, 4);
  put16(out + 94, values::CURFMT.convention);
  put16(out + 96, values::CURFMT.symbol_len);
  put16(out + 98, values::CURFMT.placement);
  put16(out + 100, values::CURFMT.decimals);
  put16(out + 102, EXPFLG.null_as_zero);
  // Equals kMaxRowWords; decode_settings does not read it back.
  put16(out + 104, 2048);
}

void decode_settings(std::span<const uint8_t, kSettingsBytes> image) {
  const uint8_t* in = image.data();
  DbState& s = DBSTATE;
  s.setting_a = get16(in + 0);
  s.setting_b = get16(in + 2);
  s.setting_c = get16(in + 4);
  s.setting_d = get16(in + 6);
  s.setting_e = get32(in + 8);
  for (int i = 0; i < 6; ++i) shell::SPCHAR.value[i] = get16(in + 12 + 2 * i);
  std::memcpy(values::NULVAL.text, in + 24, 4);
  // The picture is installed before the three orders are loaded, so the stored orders stand
  // whatever this call sets. The time picture below follows the same order.
  values::setdtf(2, reinterpret_cast<const char*>(in + 28), values::kDatePicMax);
  values::DATFMT.day_order = get16(in + 58);
  values::DATFMT.month_order = get16(in + 60);
  values::DATFMT.year_order = get16(in + 62);
  values::setdtf(4, reinterpret_cast<const char*>(in + 64), values::kTimePicMax);
  values::TIMFMT.hour_order = get16(in + 84);
  values::TIMFMT.minute_order = get16(in + 86);
  values::TIMFMT.second_order = get16(in + 88);
  std::memcpy(values::CURFMT.symbol, in + 90, 4);
  values::CURFMT.convention = get16(in + 94);
  values::CURFMT.symbol_len = get16(in + 96);
  values::CURFMT.placement = get16(in + 98);
  values::CURFMT.decimals = get16(in + 100);
  // Has to stay after the currency fields, so that it runs with the loaded values in place.
  values::derive_numfmt();
  // Lies just past a short record of 102 bytes, which ends with the decimals at 100. A caller that
  // reads a short record into a zeroed buffer therefore gets 0 here.
  EXPFLG.null_as_zero = get16(in + 102);
}

}  // namespace storage
