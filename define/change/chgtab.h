// Changing and removing stored tables: the row conversion into the layout
// of the table work area, the rewrite of a table's rows, the recomputation
// of computed columns, index building, and taking a table out of the
// catalog.  Rows are arrays of 16-bit words; word k (1-based) of a row
// buffer lies at byte 2 x (k - 1).
#pragma once

#include <cstdint>

#include "storage/systables/systab.h"

namespace define {

inline constexpr int kRowWords = 2048;

// Text widths of non-text values, by type code (0 for the text types).
[[nodiscard]] int txtwid(int type);

// Converts one stored row of catalog table `table` (its entry still
// describes the stored rows) into the layout of TableWork.  `old_row`
// holds `old_words` words; `new_row` receives kRowWords words.  `fill` is
// fixedWords on entry; returns the words the converted row uses, or -1
// after message 321 when the VARTEXT texts do not fit.
[[nodiscard]] int movdat(int table, const int16_t* old_row, int old_words, int16_t* new_row, int fill);
// What the conversion into the new layout loses at one position, counted
// over the rows: texts cut to a shorter text, values that become null,
// values that change (numbers rounded or wrapped, a number whose text
// does not fit or that cannot be shown as a text).
struct ColumnLoss {
  int32_t cut = 0;
  int32_t emptied = 0;
  int32_t changed = 0;
  bool any() const { return cut != 0 || emptied != 0 || changed != 0; }
};
// The same for a caller that converts row after row into one buffer:
// only the first `dirty` words of new_row may be non-zero on entry (the
// rest are zero), and on return `dirty` covers every word written.  With
// `loss` (entries 1..colCount of TableWork) what the row loses is added
// there.
[[nodiscard]] int movdat(int table, const int16_t* old_row, int old_words, int16_t* new_row, int fill, int& dirty,
                         ColumnLoss* loss = nullptr);

// The words a row of `used` words takes when stored, `fixed` of them the
// fixed places: the VARTEXT texts behind them get a tenth of their size as
// spare room (so a text may grow in place), within the row's 2048 words.
[[nodiscard]] int rowspr(int used, int fixed);

// Re-points the references of every computed column's expression to the
// current word positions of TableWork.
void exppnt();

// Recomputes the computed columns of a row in TableWork's layout from the
// first one whose expression changed; `words` is the row's length.  The
// first evaluation failure of a rewrite is shown, later ones are not
// (`shown` carries that across rows).
void expcmp(int16_t* row, int words, bool& shown);

// Rewrites the rows of catalog table `table` into a new chain described
// by TableWork (first row, last row, row count), appended past the end of
// the row file.  `rebuilt` is 1 when rows were rewritten.  Status 0,
// kDeclined when the user declined the loss of data, or 1 when the
// rewrite failed (a message was shown); the catalog is untouched either
// way.
inline constexpr int kDeclined = 2;
struct NewChain {
  int32_t first = 0;
  int32_t last = 0;
  int32_t rows = 0;
};
void EXPMOD(int table, NewChain& chain, int& rebuilt, int& status);

// Takes table (or view) t out of the catalog with its n columns from c on;
// the stored expressions of a table named `name` are left to the caller.
void CHTABL(int c, int n, int t);

// Builds every index of catalog table t whose root is -1; one that cannot
// be built becomes 0 (no index) after message 268 or 269.  True when every
// such index was built.  With `full`, a tree that would pass the index
// file's node ceiling stops the build without a message: *full is set and
// the indexes not built stay pending (-1).
[[nodiscard]] bool dokeys(int t, bool* full = nullptr);

// Commits the change held in TableWork to table TableWork.tableNo, as
// EDREL does when the column screen is left: 0 committed (the table is now
// the last of the catalog), 1 abandoned with the stored database and the
// catalog as they were (a message was shown), kDeclined when the user
// declined the loss of data: the stored database and the catalog are as
// they were and the work area holds every edit, for the column screen.
[[nodiscard]] int edrel_commit();

// The catalog (and the changed flag, the row-file end and the index-file
// size) kept before a change, and put back when it is abandoned.
void keep_catalog();
void restore_catalog();
// Keeps the state at its start and abandons the change at its end unless
// it committed: every way out of a change that did not commit puts the
// state back.
class ChangeScope {
 public:
  ChangeScope() { keep_catalog(); }
  ~ChangeScope() { restore_catalog(); }
  ChangeScope(const ChangeScope&) = delete;
  ChangeScope& operator=(const ChangeScope&) = delete;
};
// A new chain of expression rows: those of tables other than TableWork's
// old and new name as stored, then (add_work) one row for each computed
// column of the work area under its new name.  `table` receives the
// expression table's number (0: none, nothing done).  0, or -1 after
// message 266.
[[nodiscard]] int new_expr_chain(bool add_work, storage::SysChain& chain, int& table);
// Makes the catalog entry named `name` name the chain.
void name_chain(const char name[8], const storage::SysChain& chain);

// Removes table `no` with its stored expressions and commits it, as RMREL
// does on Enter: 0, or -1 with nothing changed (a message was shown).
[[nodiscard]] int rmrel_commit(int no);

// Called by the row rewrite before each stored row is read, with the
// number of rows rewritten so far; for tests that interrupt a rewrite at a
// chosen row.  nullptr removes it.
using RowHook = void (*)(int32_t rows);
void set_row_hook(RowHook hook);

// Makes the in-memory catalog's change durable (dbcomt); when that fails
// the catalog kept by the change is put back and message 341 shown (361
// when the disk was full).  0, or -1 when the change was not made.
[[nodiscard]] int commit_change();

// The change is abandoned: the catalog kept by it is put back and the user
// told why: on a full disk message 361 with the room the change needed
// (`more_rows` bytes of rows it had still to write), else message `other`.
void change_failed(int other, int64_t more_rows = 0);

}  // namespace define
