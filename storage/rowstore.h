// The row store: the rows of every table as one doubly linked chain in the
// row file, read, appended, rewritten in place or moved, and deleted, with
// the table's indexes kept in step.  Every routine works through one of the
// six row-file windows; row data it hands out is a word index into POOL,
// valid until that window is used again.
#pragma once

#include <cstdint>

#include "core/dbstat.h"

namespace storage {

inline constexpr int kRowHeaderBytes = 10;  // next, previous, length
inline constexpr int kMaxRowDataWords = 2048;

// The row cursor shared with callers: the row being worked on.
struct RowWrk {
  int32_t current = 0;
};
extern RowWrk ROWWRK;

// Reads the next live row from `address` (out: the row after it):
// `position` and `words` give its data in POOL.  DBSTAT -1 at the end of
// the chain, 2000 on failure (a damaged chain included).
void getrow(int window, int32_t& address, int& position, int& words);
// Appends a row at the end of the row file and of the chain whose last row
// is `last` (0 = empty chain); `last` becomes the new row.
void addrow(int window, int32_t& last, const int16_t* data, int words);
// Rewrites the row whose data is at POOL `position`: 0 = in place, 1 = moved
// to a new copy at the end of the table's chain, -1 = the row is in no
// window (DBSTAT 2000).
int putrow(int table, int position, const int16_t* data, int words);
// Marks the row at POOL `position` deleted and removes it from the indexes.
void delrow(int table, int position);
// Removes the row ROWWRK.current from every index of the table; the row
// data holds `words` words (the columns past them read as zero).
void keydel(const int16_t* row, int table, int words = kMaxRowDataWords);
// Words to reserve for a row of the table (VARTEXT tables: from the texts).
int lenrow(int table, const int16_t* row, int slack);

// A copy of column c's value out of a row of `words` words (zero past the
// row's end), with its length in bytes: what bthash is given.
int rowval(const int16_t* row, int words, int column, uint8_t* out);

void reset_rowstore();

}  // namespace storage
