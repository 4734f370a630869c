// sysfnd and systab: find a system table by name and check its layout, or
// create it with its fixed layout.  A table whose stored layout differs is
// refused and left exactly as it is.
#include "storage/systables/systab.h"

#include <cassert>
#include <cstring>

#include "core/chrtab.h"
#include "core/msgsink.h"
#include "core/text.h"
#include "storage/catalog/catalog.h"
#include "storage/files/dbstate.h"

namespace storage {

namespace {

// The layout column's name, blank-padded to 8.
void padded(const SysColumn& c, char out[8]) {
  // The name may fill all 8 places, so the search for its end stops there.
  size_t n = strnlen(c.name, 8);
  std::memset(out, ' ', 8);
  std::memcpy(out, c.name, n);
}

// Type and length must agree in either case; the position is left out when comparing with columns
// of other tables, where the same column may start at another word.
bool same_column(int a, const SysColumn& c, bool with_position) {
  char name[8];
  padded(c, name);
  if (!core::streq(ATTTAB.name[a], name, 8)) return false;
  if (ATTTAB.type[a] != c.type || ATTTAB.length[a] != c.length) return false;
  return !with_position || ATTTAB.word_pos[a] == c.word_pos;
}

// Unless the definition is exact, a table may have further columns after the defined ones and a
// different row length; the defined columns must still come first and in order.
bool layout_matches(const SysTable& def, int t) {
  int first = RELTAB.first_col[t];
  int count = RELTAB.col_count[t];
  if (count < def.column_count) return false;
  if (def.exact && (count != def.column_count || RELTAB.row_len[t] != def.row_words)) return false;
  // A catalog read from a file is checked on load; stay inside it anyway.
  if (first < 1 || first + def.column_count - 1 > ATTTAB.count) return false;
  for (int j = 0; j < def.column_count; ++j)
    if (!same_column(first + j, def.columns[j], true)) return false;
  return true;
}

// A definition gives 0 for a message it does not want shown.
void show(int number) {
  if (number != 0) core::errmsg(number);
}

}  // namespace

// Gives the table's number, 0 when there is no such table, or -1 when its layout differs, so a
// caller can tell absent from refused.
int sysfnd(const SysTable& def) {
  int t = 0;
  ifind(&RELTAB.name[1], RELTAB.count, def.name, 8, t);
  if (t == 0) return 0;
  if (layout_matches(def, t)) return t;
  show(def.msg_layout);
  return -1;
}

// Gives 0 both for a table that is absent and for one that is refused. Every check comes before
// the first write to the catalog, so a refusal leaves it unchanged.
int systab(const SysTable& def, int create) {
  int t = sysfnd(def);
  if (t > 0) return t;
  if (t < 0 || create == 0) return 0;

  // A definition may ask for more room than this one table takes: with tables_needed at 3,
  // creation is refused when only 2 places are left, though just one is filled here.
  int tables = def.tables_needed > 0 ? def.tables_needed : 1;
  int columns = def.columns_needed > 0 ? def.columns_needed : def.column_count;
  if (RELTAB.count + tables > kMaxTables) {
    show(def.msg_tables);
    return 0;
  }
  if (ATTTAB.count + columns > kMaxColumns) {
    show(def.msg_columns);
    return 0;
  }
  if (def.check_namesakes) {
    for (int j = 0; j < def.column_count; ++j) {
      char name[8];
      padded(def.columns[j], name);
      for (int a = 1; a <= ATTTAB.count; ++a) {
        if (core::streq(ATTTAB.name[a], name, 8) && !same_column(a, def.columns[j], false)) {
          show(def.msg_layout);
          return 0;
        }
      }
    }
  }

  t = RELTAB.count + 1;
  std::memcpy(RELTAB.name[t], def.name, 8);
  std::memcpy(RELTAB.read_pw[t], def.read_pw, 8);
  std::memcpy(RELTAB.modify_pw[t], def.modify_pw, 8);
  RELTAB.row_len[t] = def.row_words;
  RELTAB.col_count[t] = static_cast<int16_t>(def.column_count);
  // An empty chain has 0 for both its ends; sysadd relies on this to set first_row when the first
  // row arrives.
  RELTAB.row_count[t] = 0;
  RELTAB.first_row[t] = 0;
  RELTAB.last_row[t] = 0;
  RELTAB.first_col[t] = static_cast<int16_t>(ATTTAB.count + 1);
  for (int j = 0; j < def.column_count; ++j) {
    int a = ATTTAB.count + 1 + j;
    padded(def.columns[j], ATTTAB.name[a]);
    ATTTAB.word_pos[a] = def.columns[j].word_pos;
    ATTTAB.type[a] = def.columns[j].type;
    ATTTAB.length[a] = def.columns[j].length;
    ATTTAB.root[a] = 0;
  }
  // The count is raised only after the loop, which works out each place from the old count: with
  // 20 columns in the catalog, first_col is 21 and the new columns go to 21, 22 and on.
  ATTTAB.count = static_cast<int16_t>(ATTTAB.count + def.column_count);
  RELTAB.count = static_cast<int16_t>(t);
  assert(RELTAB.count <= kMaxTables && ATTTAB.count <= kMaxColumns);
  DBSTATE.changed = 1;
  return t;
}

}  // namespace storage
