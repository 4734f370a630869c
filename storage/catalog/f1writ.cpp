// f1writ: writes one section of the catalog file from the engine's records.
// The layout always follows from the current table and column counts.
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

// Writes the header, settings, table and column sections of the catalog file from the records in
// memory. f1writ checks the catalog counts, then passes control to the section's writer, which
// seeks to its own absolute offset, so no call relies on where the last one left the file. Header
// and settings use local arrays; tables and columns go through the caller's buffer in batches. The
// column section starts where the table records end, so a changed table count calls for header,
// tables and columns to be written again.
bool seek_to(int32_t offset) { return core::dseek(F1CTL.handle, offset, 0) == offset; }
bool write_all(const uint8_t* buf, int count) { return core::dwrite(F1CTL.handle, buf, count) == count; }

// These limits also keep the layout within 16 bits: 80 tables put the column start at 1218 + 3360
// = 4578, and 800 columns take 14,400 bytes.
bool counts_sound() {
  return RELTAB.count >= 0 && RELTAB.count <= kMaxTables && ATTTAB.count >= 0 &&
         ATTTAB.count <= kMaxColumns;
}

// Starts are 1-based, one more than the seek offsets below. Two tables put the columns at 1218 +
// 84 = 1302; sections 3 to 5 stay 0.
void layout(int16_t start[kSections], int16_t len[kSections]) {
  int t = RELTAB.count, c = ATTTAB.count;
  const int s[kSections] = {1, 138, 1098, 0, 0, 0, 1218, 1218 + kTableRecBytes * t};
  const int l[kSections] = {kHeaderBytes, kReservedBytes, kSettingsBytes, 0, 0, 0,
                            kTableRecBytes * t, kColumnRecBytes * c};
  for (int i = 0; i < kSections; ++i) {
    start[i] = static_cast<int16_t>(s[i]);
    len[i] = static_cast<int16_t>(l[i]);
  }
}

int write_header() {
  CatalogHeader h;
  h.mark = kFormatMark;
  layout(F1CTL.start, F1CTL.length);
  std::memcpy(h.start, F1CTL.start, sizeof h.start);
  std::memcpy(h.length, F1CTL.length, sizeof h.length);
  std::memcpy(h.owner_pw, DBSTATE.owner_pw, 8);
  h.row_end = F2CTL.end;
  h.index_size = F3CTL.size;
  h.tables = RELTAB.count;
  h.columns = ATTTAB.count;
  uint8_t image[kHeaderBytes];
  encode_header(h, image);
  return seek_to(0) && write_all(image, kHeaderBytes) ? 0 : 1;
}

int write_settings() {
  uint8_t rec[kSettingsBytes];
  encode_settings(rec);
  // In the short form the 18 bytes after the first 102 are left as they are on disk.
  int n = F1CTL.short_settings ? kShortSettingsBytes : kSettingsBytes;
  return seek_to(kCatalogFixedBytes) && write_all(rec, n) ? 0 : 1;
}

int write_tables(uint8_t* buf, int length) {
  int per = length / kTableRecBytes;
  if (per < 1) return 1;
  if (!seek_to(kCatalogFixedBytes + kSettingsBytes)) return 1;
  int total = RELTAB.count;
  for (int t = 1; t <= total;) {
    int k = total - t + 1 < per ? total - t + 1 : per;
    for (int i = 0; i < k; ++i, ++t) encode_table_rec(t, TableRecImage(buf + i * kTableRecBytes, kTableRecBytes));
    if (!write_all(buf, k * kTableRecBytes)) return 1;
  }
  F1CTL.short_settings = 0;
  return 0;
}

int write_columns(uint8_t* buf, int length) {
  int per = length / kColumnRecBytes;
  if (per < 1) return 1;
  if (!seek_to(kCatalogFixedBytes + kSettingsBytes + kTableRecBytes * RELTAB.count)) return 1;
  int total = ATTTAB.count;
  // A buffer of 4106 bytes holds 228 records, so 800 columns go out as 228, 228, 228 and 116.
  for (int c = 1; c <= total;) {
    int k = total - c + 1 < per ? total - c + 1 : per;
    for (int i = 0; i < k; ++i, ++c) encode_column_rec(c, ColumnRecImage(buf + i * kColumnRecBytes, kColumnRecBytes));
    if (!write_all(buf, k * kColumnRecBytes)) return 1;
  }
  // A zero count ends the file here: a catalog that shrank loses its tail.
  return core::dwrite(F1CTL.handle, buf, 0) == 0 ? 0 : 1;
}

}  // namespace

int f1writ(int section, uint8_t* buffer, int length) {
  if (!counts_sound()) return 1;
  switch (section) {
    case 0:
      return write_header();
    case 2:
      return write_settings();
    case 6:
      return write_tables(buffer, length);
    case 7:
      return write_columns(buffer, length);
    default:
      return 3;
  }
}

}  // namespace storage
