// The catalog file's layout: its fixed part, sections and records, the
// section transfers and the record images.
// Private to storage/.
#pragma once

#include <cstdint>
#include <span>

#include "storage/files/dbfile.h"
#include "storage/files/fctl.h"

namespace storage {

inline constexpr int kHeaderBytes = 56;
inline constexpr int kSettingsBytes = 120;
inline constexpr int kShortSettingsBytes = 102;
inline constexpr int kTableRecBytes = 42;
inline constexpr int kColumnRecBytes = 18;
inline constexpr int kReservedBytes = 960;
inline constexpr int kLockBytes = 81;
inline constexpr int kCatalogFixedBytes = kHeaderBytes + kLockBytes + kReservedBytes;  // 1,097
inline constexpr int kTransferBytes = 4106;
// The bytes of a whole catalog file of `tables` tables and `columns` columns.
inline constexpr int64_t catalog_bytes(int tables, int columns) {
  return kCatalogFixedBytes + kSettingsBytes + static_cast<int64_t>(kTableRecBytes) * tables +
         static_cast<int64_t>(kColumnRecBytes) * columns;
}

// Section transfer through `buffer` of `length` bytes.
// f1read: 0 done, 1 seek/read failed or the file's counts are not sound,
// 2 no format mark, 3 unknown section or buffer too small.
[[nodiscard]] int f1read(int section, uint8_t* buffer, int length);
// f1writ: 0 done, 1 seek/write failed or buffer too small, 3 unknown section.
[[nodiscard]] int f1writ(int section, uint8_t* buffer, int length);
// Mode 0 reads, 1 writes the header and both catalogs through a work block:
// 0 done, -1 no pool block, else the first failing result.
[[nodiscard]] int f1all(int mode);

// The catalog header's fields.  Encoding writes the format mark, layout and
// counts as given and the owner password scrambled; decoding gives them back
// unchecked (the readers check them) with the password unscrambled.
struct CatalogHeader {
  int16_t mark = 0;
  int16_t start[kSections] = {};   // 1-based start positions of sections 0..7
  int16_t length[kSections] = {};  // lengths in bytes
  char owner_pw[8] = {};
  int32_t row_end = 0;             // bytes in use in the row file
  int32_t index_size = 0;          // bytes of the index file
  int16_t tables = 0;
  int16_t columns = 0;
};

// Record images (for the readers and writers above, and their tests).
using HeaderImage = std::span<uint8_t, kHeaderBytes>;
using TableRecImage = std::span<uint8_t, kTableRecBytes>;
using ColumnRecImage = std::span<uint8_t, kColumnRecBytes>;
void encode_header(const CatalogHeader& h, HeaderImage image);
CatalogHeader decode_header(std::span<const uint8_t, kHeaderBytes> image);
void encode_table_rec(int t, TableRecImage image);
void decode_table_rec(std::span<const uint8_t, kTableRecBytes> image, int t);
void encode_column_rec(int c, ColumnRecImage image);
void decode_column_rec(std::span<const uint8_t, kColumnRecBytes> image, int c);
void encode_settings(std::span<uint8_t, kSettingsBytes> image);
void decode_settings(std::span<const uint8_t, kSettingsBytes> image);

}  // namespace storage
