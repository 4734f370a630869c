// statts: resolving a name of an expression to a column of the table in
// question or to a global variable.
#include <cstdlib>
#include <cstring>

#include "expr/parse/exppar.h"
#include "expr/parse/exprmsg.h"
#include "expr/store/expwrk.h"
#include "expr/gvars/gvar.h"
#include "expr/parse/parsekit.h"
#include "storage/catalog/catalog.h"
#include "values/types.h"

namespace expr {

namespace {

// Stays null until set_screen_columns is called; until then statts finds no column for a negative
// table and goes on to the variables.
ScreenColumns g_screen = nullptr;

// The length field of a reference: texts their declared length, other
// types their size in words.
int ref_length(int type, int length) {
  if (values::is_text_type(type)) return length;
  return (type == values::kCurrency || type == values::kDouble) ? 4 : 2;
}

// ATTTAB holds the columns of one table side by side, so the search covers just this table's
// slice. The tests before it keep that slice inside the filled part of ATTTAB.
bool catalog_column(int table, const char name[8], int& type, int& position, int& length) {
  using storage::ATTTAB;
  using storage::RELTAB;
  if (table < 1 || table > RELTAB.count) return false;
  const int first = RELTAB.first_col[table];
  const int count = RELTAB.col_count[table];
  if (first < 1 || count < 1 || first + count - 1 > ATTTAB.count) return false;
  int index = 0;
  if (storage::ifind(&ATTTAB.name[first], count, name, 8, index) == 0) return false;
  // ifind counts from 1 within the slice: with first 11 and index 3 the column is entry 13.
  const int a = first + index - 1;
  type = ATTTAB.type[a];
  position = ATTTAB.word_pos[a];
  length = ATTTAB.length[a];
  return true;
}

int refuse(int message, int& status) {
  experr(message);
  status = -1;
  return 0;
}

}  // namespace

void set_screen_columns(ScreenColumns lookup) { g_screen = lookup; }

int statts(const char name[8], int kind, int table, int& status) {
  status = 0;
  // Columns are tried before variables, so under kind 0 a column hides a variable of the same
  // name.
  if (table != 0 && kind != 2) {
    int type = 0, position = 0, length = 0;
    const bool found = table > 0 ? catalog_column(table, name, type, position, length)
                                 : (g_screen != nullptr && g_screen(name, type, position, length));
    if (found) {
      type = std::abs(type);  // computed columns have negative types
      if (type == values::kVarText) return refuse(2249, status);
      int index = 0;
      // The reference goes in first because the token's value word is its number.
      if (!parsekit::stref(name, type, position, ref_length(type, length), index, status)) return 0;
      if (!parsekit::stexp_word(kTokColumn, index, 0, status)) return 0;
      return 1;
    }
  }
  if (kind == 1) return refuse(2160, status);
  char nm[8];
  std::memcpy(nm, name, 8);
  int number = 0;
  if (gvname(nm, number) != 0) {
    if (kind == 2) return refuse(2161, status);
    // Status is still 0 here, which tells a plain "not found" from a refusal; both return 0.
    return 0;
  }
  int type = 0, length = 0, position = 0;
  if (gvinfo(number, type, length, position) != 0) return kind == 2 ? refuse(2161, status) : 0;
  int index = 0;
  // A negative type marks the reference as a variable, and its position field then holds the
  // variable's number instead of a word position.
  if (!parsekit::stref(name, -type, number, ref_length(type, length), index, status)) return 0;
  if (!parsekit::stexp_word(kTokVariable, index, 0, status)) return 0;
  return 2;
}

}  // namespace expr
