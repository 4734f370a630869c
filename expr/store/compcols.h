// The system table COMPCOLS: one row per computed column of every table,
// holding its compiled expression.  Other programs of the system read and
// write these rows, so their layout is fixed; its fixed words (table,
// column, result type and three VARTEXT places) are described in
// storage/systables/sysrows.h.  The three texts follow word 16, in this order:
//
//   EXPPOL  t, s, the t tokens (3 words), the s slots (4)
//   EXPTBL  r, the r references (7 words)
//   EXPALG  p, the p source-pool words
//
// Slot and reference numbers count from 1.
#pragma once

#include <cstdint>

#include "storage/systables/sysrows.h"

namespace expr {

inline constexpr int kCompColsFixedWords = storage::kCompColsFixedWords;
inline constexpr int kCompColsRowLen = storage::kCompColsRowLen;
// The longest row: 3*50 + 4*50 + 7*25 + 100 + 20 words.
inline constexpr int kCompColsMaxWords = 645;

// The read and modify password of COMPCOLS, a setting shared with the other
// programs that read the table: four characters, blank padded to eight.
extern char EXPPWD[8];
// Kept for completeness: the program itself does not call it.
void set_exppwd(const char pw[8]);
void reset_exppwd();

// The catalog number of the table `name` (0 when there is none); the row
// scan (ROWWRK) is set to its first row.
[[nodiscard]] int cadloc(const char name[8]);
// Deletes the COMPCOLS rows of table `table` through row-file window w.
void cadrmr(int w, const char table[8]);

// Writes EXPWRK as the row of (column, table) through row-file window w; with
// w = 0 it only makes sure COMPCOLS exists.  Status 0, or -1 after a message
// (2139 no room in the catalog, 2141 a table of that name with another
// layout, 2036 a row that cannot be written).
void expput(int w, const char column[8], const char table[8], int& status);
// Reads the row of (column, table) (a row with a blank table name serves
// any table) into EXPWRK and finds its references again by name in
// `table` when it is not blank.  Status 0, or -1 after message 2140 (none),
// 2141 (unreadable or damaged), 2142 (no such table), 2143 (a name that is
// no longer a column or variable) or 2249 (a column now VARTEXT).
void expget(int w, const char column[8], const char table[8], int& status);

// The row of EXPWRK for (column, table) into out (at least
// kCompColsMaxWords words); returns its words.
[[nodiscard]] int exprbd(const char column[8], const char table[8], int16_t* out);
// Checks the bytes of a COMPCOLS row and loads it into EXPWRK: 0, or -1
// (no message; EXPWRK is then empty) when anything in it is out of bounds
// or does not add up.
[[nodiscard]] int exprow(const uint8_t* row, int bytes);

}  // namespace expr
