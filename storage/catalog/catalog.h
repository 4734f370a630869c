// The in-memory catalog of the open database: the table catalog RELTAB and
// the column catalog ATTTAB, their limits, and the lookups on them.
// Slots are numbered from 1, as table and column numbers are everywhere.
#pragma once

#include <cstdint>

namespace storage {

inline constexpr int kMaxTables = 80;
inline constexpr int kMaxColumns = 800;
inline constexpr int kMaxRowWords = 2048;

struct RelTab {
  int16_t count;  // tables and views in use, 0..80
  char name[kMaxTables + 1][8];
  char read_pw[kMaxTables + 1][8];
  char modify_pw[kMaxTables + 1][8];
  int16_t row_len[kMaxTables + 1];     // row words; 2048 + VARTEXT count when varying
  int16_t col_count[kMaxTables + 1];
  int32_t row_count[kMaxTables + 1];   // live rows; -1 marks a view
  int32_t first_row[kMaxTables + 1];   // 0 = no rows
  int32_t last_row[kMaxTables + 1];
  int16_t first_col[kMaxTables + 1];   // index in ATTTAB
};

struct AttTab {
  int16_t count;  // column entries in use, 0..800
  char name[kMaxColumns + 1][8];
  int16_t word_pos[kMaxColumns + 1];  // 1-based first word in the row data
  int16_t type[kMaxColumns + 1];      // 1..8; negative for a computed column
  int16_t length[kMaxColumns + 1];    // declared TEXT length; 1 otherwise
  int32_t root[kMaxColumns + 1];      // index root; 0 none, -1 to be built
};

extern RelTab RELTAB;
extern AttTab ATTTAB;

// Index (1..count) of the first of `count` 8-character names equal to `name`
// over min(namelen, 8) characters (collation compare); 0 when none.  The
// result is also stored in `index`.
int ifind(const char (*list)[8], int count, const char* name, int namelen, int& index);

// Column `name` among the `count` columns from `first`, or "#n" for the
// n-th of them; 0 when neither.
// Kept for completeness: the program itself does not call it.
[[nodiscard]] int locatt(int first, int count, const char name[8]);
// Where column `col`'s value lies in a row: word position and byte length;
// for VARTEXT the text's word position and character length from the row.
void getatt(const int16_t* row, int col, int& position, int& length);
// Row words of column `col` (at least 2).
[[nodiscard]] int lenatt(int col);
// Whether a column of type `a` may become type `b`: status 0 yes, -1 no.
void typxck(int a, int b, int& status);

// View checks on the view-definition table (keyword 119): 1 when no view
// uses the table (or that column of it), 0 when one does.
[[nodiscard]] int okremt(const char name[8]);
[[nodiscard]] int okremc(const char column[8], const char table[8]);
// Renames a table in the view definitions.
// Kept for completeness: the program itself does not call it.
void rvtab(const char old_name[8], const char new_name[8]);

// Removes catalog entry t and its column entries (a view, or a table
// whose rows are gone); later entries move up.
void catdel(int t);

// The moves behind a removal: every table entry after t one place up (the
// count is left to the caller), and the column entries from c + n on n
// places up over columns c .. c + n - 1 (nor are the first-column numbers
// of the tables changed).
void catupt(int t);
void catupc(int c, int n);

// Operator code of a rule or view condition operator text (0 = none).
[[nodiscard]] int locboo(const char* text, int len);

// Both catalogs empty: counts 0, names zeroed, passwords the no-password
// keyword, every number 0.
void reset_catalog();

}  // namespace storage
