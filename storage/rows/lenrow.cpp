// lenrow: the words to reserve for a row: the table's row length, or for a
// table with VARTEXT columns its fixed part plus the texts (with slack for
// growth when asked).
#include "storage/catalog/catalog.h"
#include "storage/rows/rowstore.h"
#include "values/types.h"

namespace storage {

int lenrow(int table, const int16_t* row, int slack) {
  if (table < 1 || table > kMaxTables) return 0;
  int rl = RELTAB.row_len[table];
  if (rl <= kMaxRowDataWords) return rl;
  int fixed = 0, texts = 0;
  int fc = RELTAB.first_col[table];
  for (int c = fc; c < fc + RELTAB.col_count[table] && c <= kMaxColumns; ++c) {
    if (c < 1) continue;
    fixed += lenatt(c);
    int t = ATTTAB.type[c] < 0 ? -ATTTAB.type[c] : ATTTAB.type[c];
    if (t != values::kVarText) continue;
    int wp = ATTTAB.word_pos[c];
    int textlen = wp >= 1 && wp < kMaxRowDataWords ? row[wp] : 0;
    int tw = (textlen + 1) / 2;
    texts += tw > 2 ? tw : 2;
  }
  if (slack != 0) texts += texts < 50 ? 5 : texts / 10;
  int n = fixed + texts;
  return n < kMaxRowDataWords ? n : kMaxRowDataWords;
}

}  // namespace storage
