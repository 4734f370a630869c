// The row store: the rows of every table as one doubly linked chain in the
// row file, read, appended, rewritten in place or moved, and deleted, with
// the table's indexes kept in step.  Every routine works through one of the
// six row-file windows; row data it hands out is a word index into POOL,
// valid until that window is used again.
#pragma once

#include <cstdint>
#include <span>

#include "core/dbstat.h"
#include "core/recfield.h"

namespace storage {

inline constexpr int kRowHeaderBytes = 10;  // next, previous, length
inline constexpr int kMovedRowBytes = 14;   // the header and the copy's address
inline constexpr int kMaxRowDataWords = 2048;

// The header in front of every row of the row file.  `length` is the byte
// count of the row data: above 0 a live row, below 0 a deleted one (the
// length negated), 0 a row moved to a copy whose address is the first four
// data bytes.
struct RowHeader {
  int32_t next = 0;  // the next row of the table's chain; 0 = the last row
  int32_t prev = 0;  // the row before; 0 = the first row
  int16_t length = 0;
};
using RowHeaderImage = std::span<uint8_t, kRowHeaderBytes>;
using RowHeaderView = std::span<const uint8_t, kRowHeaderBytes>;
using MovedRowImage = std::span<uint8_t, kMovedRowBytes>;
using MovedRowView = std::span<const uint8_t, kMovedRowBytes>;

// The header's fields and a moved row's mark, each listed once.
// storage/rows/rowhdr.cpp checks both layouts.
template <class Io>
constexpr void row_header_fields(Io& io, RowHeader& h) {
  io.i32(0, h.next);
  io.i32(4, h.prev);
  io.i16(8, h.length);
}
template <class Io>
constexpr void moved_row_fields(Io& io, RowHeader& h, int32_t& copy) {
  row_header_fields(io, h);
  io.i32(kRowHeaderBytes, copy);  // the first four data bytes
}

// Inline: every row read and written goes through the header.
inline void encode_row_header(const RowHeader& h, RowHeaderImage image) {
  core::RecordWriter<kRowHeaderBytes> w(image);
  RowHeader fields = h;
  row_header_fields(w, fields);
}
inline RowHeader decode_row_header(RowHeaderView image) {
  RowHeader h{};
  core::RecordReader<kRowHeaderBytes> r(image);
  row_header_fields(r, h);
  return h;
}
// A moved row: its header (length 0) and the address of its copy.
inline void encode_moved_row(const RowHeader& h, int32_t copy, MovedRowImage image) {
  core::RecordWriter<kMovedRowBytes> w(image);
  RowHeader fields = h;
  moved_row_fields(w, fields, copy);
}
inline int32_t decode_moved_copy(MovedRowView image) {
  RowHeader h{};
  int32_t copy = 0;
  core::RecordReader<kMovedRowBytes> r(image);
  moved_row_fields(r, h, copy);
  return copy;
}

// The same on a row that starts at `p` (its whole header readable).
inline RowHeader row_header_at(const uint8_t* p) { return decode_row_header(RowHeaderView(p, kRowHeaderBytes)); }
inline void put_row_header(const RowHeader& h, uint8_t* p) { encode_row_header(h, RowHeaderImage(p, kRowHeaderBytes)); }
// Links the row at `p` to `next`, the rest of its header kept.
inline void set_row_next(uint8_t* p, int32_t next) {
  RowHeader h = row_header_at(p);
  h.next = next;
  put_row_header(h, p);
}

// The row cursor shared with callers: the row being worked on.
struct RowWrk {
  int32_t current = 0;
};
extern RowWrk ROWWRK;

// The loop guard of every walk of a row chain: rows are only ever appended,
// so a sound link leads forward from the row at `at` to a row inside the row
// file that ends at `end`, or is 0 (the end of the chain).  A chain whose
// every link passes this ends.
[[nodiscard]] constexpr bool chnfwd(int32_t next, int32_t at, int32_t end) {
  return next == 0 || (next > at && next <= end);
}

// Reads the next live row from `address` (out: the row after it):
// `position` and `words` give its data in POOL.  DBSTAT -1 at the end of
// the chain, 2000 on failure (a damaged chain included).  A start past the
// end of the row file gives no row, `address` 0 and DBSTAT 0: the next call
// reports the end.
void getrow(int window, int32_t& address, int& position, int& words);
// Appends a row at the end of the row file and of the chain whose last row
// is `last` (0 = empty chain); `last` becomes the new row.
void addrow(int window, int32_t& last, const int16_t* data, int words);
// Rewrites the row whose data is at POOL `position`: 0 = in place, 1 = moved
// to a new copy at the end of the table's chain, -1 = the row is in no
// window (DBSTAT 2000).
[[nodiscard]] int putrow(int table, int position, const int16_t* data, int words);
// Marks the row at POOL `position` deleted and removes it from the indexes.
void delrow(int table, int position);
// Removes the row ROWWRK.current from every index of the table; the row
// data holds `words` words (the columns past them read as zero).
void keydel(const int16_t* row, int table, int words = kMaxRowDataWords);
// Words to reserve for a row of the table (VARTEXT tables: from the texts).
[[nodiscard]] int lenrow(int table, const int16_t* row, int slack);

// A copy of column c's value out of a row of `words` words (zero past the
// row's end), with its length in bytes: what bthash is given.
[[nodiscard]] int rowval(const int16_t* row, int words, int column, uint8_t* out);

// A walk of table t's row chain that holds what it reads against the
// catalog, for a change that copies the rows: every link leads forward to
// a row inside the row file and back to the row before, every live row is
// as long as its table's columns need, and the chain ends at the catalog's
// last row with as many live rows as the catalog counts.  chnbeg starts it
// (the table's layout taken from the catalog now); chnnxt gives the next
// live row: 1 with its data at POOL `position` (`words` words, valid until
// the window is used again, ROWWRK.current its address), 0 at the end of a
// chain that is what the catalog says, -1 when the chain disagrees with the
// catalog (the database is then read only, 350 shown: dbdset), -2 when a
// row cannot be read (DBSTAT 2000, 2036 shown).  Rows must lie before the
// row-file end as it was when the walk began, so rows a change appends
// meanwhile are never taken for rows of a damaged chain.
struct ChnWlk {
  int window = 0;
  int table = 0;
  int32_t end = 0;   // the row-file end at chnbeg
  int32_t next = 0;  // the next row to read; 0 the end
  int32_t prev = 0;  // the last row read, live or not
  int64_t rows = 0;  // live rows given
  int extent = 0;    // row words the columns need
  int vartext[kMaxRowDataWords / 2] = {};  // word positions of the VARTEXT places
  int vartexts = 0;
};
void chnbeg(ChnWlk& w, int window, int table);
// Whether the row at `a`, as its header says, runs past `end` or is longer
// than a row can be.
[[nodiscard]] bool rowout(const RowHeader& h, int32_t a, int32_t end);
[[nodiscard]] int chnnxt(ChnWlk& w, int& position, int& words);
// The whole walk of table t's chain without a row taken: 0, -1 or -2 as
// chnnxt ends.  A change walks every stored chain it reads this way before
// it appends anything, so its appends never land on a row of such a chain.
[[nodiscard]] int chnchk(int window, int table);

// The walk of a row chain that every reader of a chain shares: from a
// table's first row (rwbeg) or a row's address (rwfrom), each live row in
// turn, deleted and moved rows skipped, through getrow and its guard (a
// chain runs forward through the row file, so the walk always ends).
// rwnext gives 1 with the row's data at POOL `position` (`words` words,
// valid until the window is used again; ROWWRK.current and `address` its
// address, `bytes` its stored byte count), 0 at the end of the chain
// (DBSTAT -1), -1 when a row cannot be read or the chain is damaged (DBSTAT
// 2000; 2036 shown for a damaged link).  A start past the end of the row
// file is the end of the chain.
struct RowWalk {
  int window = 0;
  int32_t next = 0;     // the next row to look at; 0 the end
  int32_t address = 0;  // the row given last
  int bytes = 0;
};
void rwbeg(RowWalk& w, int window, int table);
void rwfrom(RowWalk& w, int window, int32_t address);
[[nodiscard]] int rwnext(RowWalk& w, int& position, int& words);
// The end of the row file now: every row appended later lies beyond it.
[[nodiscard]] int32_t rowend();

void reset_rowstore();

}  // namespace storage
