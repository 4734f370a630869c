// The database file set: naming, creating, opening, flushing and closing a
// database; the catalog file's sections; the row file's windows; password
// scrambling.  Results and DBSTAT (core/dbstat.h) as each routine says.
#pragma once

#include <cstdint>
#include <span>

#include "core/dbstat.h"
#include "storage/files/fctl.h"

namespace storage {

// ---- File set -------------------------------------------------------------

// 0 = name accepted (DBPATH and the DBSTATE name fields set), 1 = not.
[[nodiscard]] int dbfnam(const char* name, int length);
// 0 = created and open; 1 = creation failed (nothing left behind, nothing
// that existed touched); 2 = name not acceptable.
[[nodiscard]] int dbmake(const char* name, int length);
// 0 = none of the three files of that name exists; 1 = one of them exists
// (healthy, damaged, foreign or held by another program) or DOS cannot
// tell; 2 = name not acceptable.  Nothing is opened or changed.
[[nodiscard]] int dbexst(const char* name, int length);
// 0 = open; 1 = a file could not be opened or read; 2 = name not acceptable.
[[nodiscard]] int dbopen(const char* name, int length);
// Every engine record back to "no database open".
void dbinit();
// Writes pending changes; DBSTAT 0 or 2000.  `force` is accepted from every
// caller and changes nothing.
void dbflsh(int force);
// Flushes and closes the open database, if any.
void dbclos();

// The index file's write-back (dirty B-tree nodes), run by dbflsh.  Returns
// 0 when every node was written.  By default it flushes the node cache
// (btflsh); tests may put another in its place, and nullptr restores the
// default.
using IndexFlush = int (*)();
void set_index_flush(IndexFlush f);
// Back to flushing the node cache.
void reset_index_flush();

// ---- Catalog file -----------------------------------------------------------

inline constexpr int kFormatMark = -201;  // bytes 37 FF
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

// ---- Row file ---------------------------------------------------------------

// Makes the row at `address` available in window w (1..6), `needed` bytes
// of it (0 = the row as stored), and returns the word offset of its first
// byte in the window's pool block.  DBSTAT 2000 on failure.
[[nodiscard]] int locrow(int w, int32_t address, int needed);
// Marks `count` bytes (0 = the whole row) from pool word `word` of window w
// (0 = the window holding that word) as changed.
void f2mods(int w, int word, int count);
// Writes back the dirty range of window w (0 = all six); forget != 0 empties
// the windows written.  1 = every write done, 0 = a write failed.
[[nodiscard]] int f2flsf(int w, int forget);
// Transfer at a row-file address (0 = the current position): the bytes
// moved, -1 when the seek failed (a DOS error gives a negative count).
[[nodiscard]] int readf2(int handle, int32_t address, void* buffer, int count);
[[nodiscard]] int writf2(int handle, int32_t address, const void* buffer, int count);

// ---- Passwords ----------------------------------------------------------------

// The 8-byte scramble key.  The built-in value is kept in one place
// (scramble.cpp); set_scrkey replaces it for this run (tests, or a site with
// its own key), reset_scrkey restores the built-in value.
struct ScrKey {
  uint8_t key[8];
};
extern ScrKey SCRKEY;
void set_scrkey(const uint8_t key[8]);
void reset_scrkey();
// Stored form <-> password: byte i XOR key byte i (the same both ways).
void pwscr(const char in[8], char out[8]);

// Resets the file control records, the catalog, DBFLAG and the scramble key.
void reset_dbfile();

}  // namespace storage
