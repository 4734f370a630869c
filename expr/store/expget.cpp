// expget: reading the COMPCOLS row of a computed column into EXPWRK, and
// finding its references again by name.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/chrtab.h"
#include "core/dbstat.h"
#include "core/pool.h"
#include "core/text.h"
#include "expr/store/compcols.h"
#include "expr/parse/exprmsg.h"
#include "expr/store/expwrk.h"
#include "expr/gvars/gvar.h"
#include "storage/catalog/catalog.h"
#include "storage/rows/rowstore.h"
#include "storage/systables/sysrows.h"
#include "values/types.h"

namespace expr {

namespace {

bool blank8(const char* p) { return core::lenb(p, 8) == 0; }

// Every refusal goes through expclr, including those after exprow has loaded the row, so a failed
// read does not leave a half-resolved expression behind.
void refuse(int message, int& status) {
  expclr();
  experr(message);
  status = -1;
}

// Each reference found again: a column of table t with its current type,
// place and length, otherwise a global variable.  0 or the message.
int resolve(int t) {
  using storage::ATTTAB;
  using storage::RELTAB;
  ExpWrk& w = EXPWRK;
  const int first = RELTAB.first_col[t];
  const int count = RELTAB.col_count[t];
  // When the table's column range does not fit ATTTAB, no column is looked up and each name can
  // match only a variable.
  const bool cols_ok = first >= 1 && count >= 1 && first + count - 1 <= ATTTAB.count;
  for (int i = 0; i < w.nref; ++i) {
    RefEntry& e = w.ref[i];
    int index = 0;
    // As in statts, a column wins over a variable. A name stored as a variable therefore becomes a
    // column if the table now has one of that name.
    if (cols_ok && storage::ifind(&ATTTAB.name[first], count, e.name, 8, index) != 0) {
      const int a = first + index - 1;
      const int type = std::abs(ATTTAB.type[a]);
      if (type == values::kVarText) return 2249;
      if (type < 1 || type > 7) return 2143;
      e.type = static_cast<int16_t>(type);
      e.position = ATTTAB.word_pos[a];
      e.length = values::is_text_type(type) ? ATTTAB.length[a]
                                            : ((type == values::kCurrency || type == values::kDouble) ? 4 : 2);
      continue;
    }
    char name[8];
    std::memcpy(name, e.name, 8);
    int number = 0, type = 0, length = 0, position = 0;
    // The order matters: gvname supplies the number that gvinfo then looks up.
    if (core::lenb(name, 8) == 0 || gvname(name, number) != 0 ||
        gvinfo(number, type, length, position) != 0)
      return 2143;
    e.type = static_cast<int16_t>(-type);
    e.position = static_cast<int16_t>(number);
    e.length = static_cast<int16_t>(values::is_text_type(type)
                                        ? length
                                        : ((type == values::kCurrency || type == values::kDouble) ? 4 : 2));
  }
  // Tokens follow what their reference now is.
  for (int i = 0; i < w.ntok; ++i) {
    // A name may have changed from column to variable or back, so the token code is set again from
    // the sign of the type. The index k.value - 1 is not tested here; it relies on exprow having
    // checked it.
    Token& k = w.tok[i];
    if (k.code == kTokColumn || k.code == kTokVariable)
      k.code = w.ref[k.value - 1].type > 0 ? kTokColumn : kTokVariable;
  }
  return 0;
}

}  // namespace

void expget(int w, const char column[8], const char table[8], int& status) {
  status = 0;
  char cc[8];
  core::setfield(cc, 8, "COMPCOLS");
  const int t = cadloc(cc);
  if (t == 0 || storage::RELTAB.row_count[t] <= 0) return refuse(2140, status);
  storage::RowWalk walk;
  storage::rwbeg(walk, w, t);
  std::vector<uint8_t> found;
  for (;;) {
    int position = 0, n = 0;
    const int got = storage::rwnext(walk, position, n);
    if (got == 0) break;
    if (got < 0 || n < 0) return refuse(2141, status);
    const uint8_t* r = reinterpret_cast<const uint8_t*>(core::POOL + position);
    // n counts 16-bit words, hence the doubling to bytes. A row too short to hold its names is
    // skipped, not refused, since it cannot be matched.
    if (2 * n < storage::kCompColsNamesBytes) continue;
    const storage::CompColsHead head = storage::ccget(r, 2 * n);
    if (!core::streq(head.column, column, 8)) continue;
    // The first match in scan order is taken, so a row with a blank table name that comes earlier
    // wins over a later one naming the table.
    if (!blank8(head.table) && !core::streq(head.table, table, 8)) continue;
    // The row is copied out of POOL, so what follows does not depend on the pool keeping it in
    // place.
    found.assign(r, r + 2 * static_cast<size_t>(n));
    break;
  }
  core::DBSTAT = 0;
  if (found.empty()) return refuse(2140, status);
  if (exprow(found.data(), static_cast<int>(found.size())) != 0) return refuse(2141, status);
  // With a blank table name the references keep the types, positions and lengths stored in the
  // row.
  if (core::lenb(table, 8) == 0 || EXPWRK.nref == 0) return;
  // This second cadloc call also moves the row scan in ROWWRK from COMPCOLS to the first row of
  // the owning table.
  const int owner = cadloc(table);
  if (owner == 0) return refuse(2142, status);
  if (const int m = resolve(owner)) return refuse(m, status);
}

}  // namespace expr
