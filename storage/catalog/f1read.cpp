// f1read: reads one section of the catalog file (header, settings record,
// table catalog, column catalog) into the engine's records.  Every count,
// length and position the file gives is checked before it is used.
#include <cstring>

#include "core/dbstat.h"
#include "core/doslayer.h"
#include "storage/catalog/catalog.h"
#include "storage/files/dbfile.h"
#include "storage/files/dbstate.h"
#include "storage/files/fctl.h"
#include "storage/catalog/catfile.h"

namespace storage {

namespace {

// Seeks to a 0-based offset; true when it landed there.
bool seek_to(int32_t offset) { return offset >= 0 && core::dseek(F1CTL.handle, offset, 0) == offset; }

bool read_all(uint8_t* buf, int count) { return core::dread(F1CTL.handle, buf, count) == count; }

// A row address of the catalog: 0, or odd and inside the row file.
bool sound_address(int32_t a) { return a == 0 || (a >= 1 && (a & 1) == 1 && a <= F2CTL.end); }

int read_header() {
  uint8_t image[kHeaderBytes];
  if (!seek_to(0) || !read_all(image, kHeaderBytes)) return 1;
  const CatalogHeader h = decode_header(image);
  for (int i = 0; i < kSections; ++i) {
    F1CTL.start[i] = h.start[i];
    F1CTL.length[i] = h.length[i];
  }
  F1CTL.short_settings = 0;
  if (h.mark != kFormatMark) return 2;
  if (h.tables < 0 || h.tables > kMaxTables || h.columns < 0 || h.columns > kMaxColumns) return 1;
  if (h.row_end < 0 || h.index_size < 0) return 1;
  int n = F1CTL.length[2];
  if (n < 0 || n > kSettingsBytes) return 1;
  if (n == kShortSettingsBytes) F1CTL.short_settings = 1;
  F2CTL.end = h.row_end;
  F3CTL.size = h.index_size;
  RELTAB.count = h.tables;
  ATTTAB.count = h.columns;
  std::memcpy(DBSTATE.owner_pw, h.owner_pw, 8);
  return 0;
}

int read_settings() {
  int n = F1CTL.length[2];
  if (n < 0 || n > kSettingsBytes) return 1;
  if (n == 0) return 0;
  uint8_t rec[kSettingsBytes] = {};
  if (!seek_to(static_cast<int32_t>(F1CTL.start[2]) - 1) || !read_all(rec, n)) return 1;
  decode_settings(rec);
  return 0;
}

int read_tables(uint8_t* buf, int length) {
  int per = length / kTableRecBytes;
  if (per < 1) return 3;
  int total = RELTAB.count;
  if (total < 1) return 0;
  if (!seek_to(static_cast<int32_t>(F1CTL.start[6]) - 1)) return 1;
  int c = ATTTAB.count;
  for (int t = 1; t <= total;) {
    int k = total - t + 1 < per ? total - t + 1 : per;
    if (!read_all(buf, k * kTableRecBytes)) return 1;
    for (int i = 0; i < k; ++i, ++t) {
      decode_table_rec(std::span<const uint8_t, kTableRecBytes>(buf + i * kTableRecBytes, kTableRecBytes), t);
      int first = RELTAB.first_col[t], count = RELTAB.col_count[t];
      if (count < 0) return 1;
      if (count > 0 && (first < 1 || first + count - 1 > c)) return 1;
      // Row words: a fixed length up to 2048, or 2048 + the VARTEXT columns.
      int words = RELTAB.row_len[t];
      if (words < 0 || words > kMaxRowWords + count) return 1;
      if (!sound_address(RELTAB.first_row[t]) || !sound_address(RELTAB.last_row[t])) return 1;
    }
  }
  return 0;
}

int read_columns(uint8_t* buf, int length) {
  int per = length / kColumnRecBytes;
  if (per < 1) return 3;
  if (RELTAB.count < 1) {
    // No table owns a column: the header's column count is not taken.
    ATTTAB.count = 0;
    return 0;
  }
  int total = ATTTAB.count;
  if (!seek_to(static_cast<int32_t>(F1CTL.start[7]) - 1)) return 1;
  for (int c = 1; c <= total;) {
    int k = total - c + 1 < per ? total - c + 1 : per;
    if (!read_all(buf, k * kColumnRecBytes)) return 1;
    for (int i = 0; i < k; ++i, ++c) {
      decode_column_rec(std::span<const uint8_t, kColumnRecBytes>(buf + i * kColumnRecBytes, kColumnRecBytes), c);
      // A known type, and a value that lies inside a row of 2048 words.
      int type = ATTTAB.type[c] < 0 ? -ATTTAB.type[c] : ATTTAB.type[c];
      if (type < 1 || type > 8) return 1;
      int pos = ATTTAB.word_pos[c];
      if (pos < 1 || pos + lenatt(c) - 1 > kMaxRowWords) return 1;
    }
  }
  return 0;
}

}  // namespace

int f1read(int section, uint8_t* buffer, int length) {
  switch (section) {
    case 0:
      return read_header();
    case 2:
      return read_settings();
    case 6:
      return read_tables(buffer, length);
    case 7:
      return read_columns(buffer, length);
    default:
      return 3;
  }
}

}  // namespace storage
