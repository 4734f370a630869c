// Lookups the rules modules share: the every-table word, tables and
// columns that rules may name, connector codes.
#include "define/rules/rulinv.h"

#include "define/rules/rulext.h"
#include "storage/catalog/catalog.h"
#include "ui/messages/message.h"
#include "core/text.h"

namespace define {

void every_word(char out[8]) {
  char text[80];
  int n = ui::msgtxt(text, 44, 80);
  core::setfield(out, 8, text, n);
}

int rule_table_no(const char name[8]) {
  const storage::RelTab& r = storage::RELTAB;
  if (core::lenb(name, 8) == 0) return 0;
  // Numbers start at 1, which leaves 0 free to mean no table. A negative row count rules an entry
  // out, and any_column applies the same two filters.
  for (int t = 1; t <= r.count && t <= storage::kMaxTables; ++t)
    if (r.row_count[t] >= 0 && core::streq(r.name[t], name, 8) && !rlhide(r.name[t], 0)) return t;
  return 0;
}

int table_column(int t, const char name[8]) {
  const storage::RelTab& r = storage::RELTAB;
  if (t < 1 || t > r.count || core::lenb(name, 8) == 0) return 0;
  int first = r.first_col[t];
  int count = r.col_count[t];
  // The table's columns form one run of the catalog, which must end inside it: first 5 and count 3
  // cover 5..7 and need an ATTTAB.count of at least 7.
  if (first < 1 || count < 1 || first + count - 1 > storage::ATTTAB.count) return 0;
  for (int c = first; c < first + count; ++c)
    if (core::streq(storage::ATTTAB.name[c], name, 8) && !rlhide(storage::ATTTAB.name[c], 1)) return c;
  return 0;
}

int any_column(const char name[8]) {
  const storage::RelTab& r = storage::RELTAB;
  for (int t = 1; t <= r.count && t <= storage::kMaxTables; ++t) {
    if (r.row_count[t] < 0 || rlhide(r.name[t], 0)) continue;
    int c = table_column(t, name);
    if (c != 0) return c;
  }
  return 0;
}

int connector_code(const char text[8]) {
  for (int k = 0; k < 4; ++k) {
    char word[80];
    int n = ui::msgtxt(word, 39 + k, 80);
    char w8[8];
    // The message goes through setfield just as ldrule does when it fills a line, so both sides
    // compare as 8-character fields; code k is the offset from message 39.
    core::setfield(w8, 8, word, n);
    if (core::streq(w8, text, 8)) return k;
  }
  return 4;
}

}  // namespace define
