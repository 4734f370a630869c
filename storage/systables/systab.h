// The system-table kit: the tables a database keeps its own definitions in
// (rules, views, computed-column expressions) are ordinary catalog entries
// with a fixed column layout.  This kit finds such a table by name or
// creates it, refuses one whose stored layout differs (it never repairs
// it), appends and deletes its rows with the catalog's first-row, last-row
// and row-count bookkeeping, and takes back what an unfinished change
// appended.
//
// Typical use:
//   static const SysColumn cols[] = {{"NAME", 3, 8, 1}, {"COUNT", 1, 1, 5}};
//   SysTable def{};  core::setfield(def.name, 8, "MYTABLE");
//   def.columns = cols; def.column_count = 2; def.row_words = 6; ...
//   int t = systab(def, 1);            // 0: refused, the message was shown
//   SysMark m = sysmrk(t);
//   if (sysadd(3, t, row, 6) != 0) sysund(3, m);   // keep all or nothing
//   sysdel(3, t, [](const uint8_t* r, int n) { return n >= 8 && ...; });
#pragma once

#include <cstdint>
#include <functional>

namespace storage {

// One column of a fixed layout.  `name` is NUL-terminated or 8 characters
// (compared blank-padded); `length` is the TEXT length, 1 for other types.
struct SysColumn {
  char name[9];
  int16_t type;
  int16_t length;
  int16_t word_pos;
};

struct SysTable {
  char name[8] = {};        // blank-padded table name
  const SysColumn* columns = nullptr;
  int column_count = 0;
  int16_t row_words = 0;    // RELTAB row-length word (2048 + VARTEXT count when varying)
  char read_pw[8] = {};     // passwords of a created table, as kept in RELTAB
  char modify_pw[8] = {};
  // An existing table must have exactly these columns and this row-length
  // word; otherwise only its first column_count columns are checked.
  bool exact = false;
  // Before creating: every column of the database that has one of the
  // layout's names must have the same type and length.
  bool check_namesakes = true;
  // Creating needs RELTAB.count + tables_needed <= 80 and ATTTAB.count +
  // columns_needed <= 800 (a caller that creates two tables, or keeps slots
  // spare, asks for more).  0 means 1 table, column_count columns.
  int tables_needed = 0;
  int columns_needed = 0;
  // Messages: the layout differs, the table catalog is full, the column
  // catalog is full.  0 shows nothing.
  int msg_layout = 0;
  int msg_tables = 0;
  int msg_columns = 0;
};

// The table's catalog number when it exists with the right layout; 0 when
// it does not exist; -1 when it exists with another layout (msg_layout
// shown).
[[nodiscard]] int sysfnd(const SysTable& def);
// With create 0, as sysfnd but 0 for both failures; with create 1 a missing
// table is created (catalog entry and columns appended, no rows, no index,
// DBSTATE changed flag set).  Returns the table number, or 0 after showing
// the matching message.
[[nodiscard]] int systab(const SysTable& def, int create);

// Appends a row of `words` words to table t through row-file window w:
// the catalog's last row (and first row of an empty table) and row count
// follow, and the changed flag is set.  0, or the failing DBSTAT (the
// catalog entry then unchanged).
[[nodiscard]] int sysadd(int w, int t, const int16_t* data, int words);

// Deletes every live row of table t for which match(row bytes, byte count)
// holds; the row count and the changed flag follow.  Returns the rows
// deleted, or -1 when the chain could not be read to its end (the rows
// deleted before that stay deleted).
using SysMatch = std::function<bool(const uint8_t* row, int bytes)>;
[[nodiscard]] int sysdel(int w, int t, const SysMatch& match);

// A new chain of table t's rows, appended past the end of the row file
// through window w: each live row (its bytes copied, which `keep` may
// change without changing their count) goes into it when `keep` says so.
// The stored chain and the catalog are not touched; the caller makes the
// catalog name the new chain.  0, or the failing DBSTAT.
struct SysChain {
  int32_t first = 0;
  int32_t last = 0;
  int32_t rows = 0;
};
using SysKeep = std::function<bool(uint8_t* row, int bytes)>;
[[nodiscard]] int syscpy(int w, int t, const SysKeep& keep, SysChain& out);

// A point to go back to: where table t's chain ended.
struct SysMark {
  int table = 0;
  int32_t first_row = 0;
  int32_t last_row = 0;
  int32_t file_end = 0;  // row-file end: rows appended later lie beyond it
};
SysMark sysmrk(int t);
// Takes back every row appended to the table since the mark: the rows are
// deleted, the chain ends again at the marked last row, the row count drops
// by the rows taken back.  Rows deleted since the mark stay deleted.
// 0, or the failing DBSTAT.
[[nodiscard]] int sysund(int w, const SysMark& mark);

}  // namespace storage
