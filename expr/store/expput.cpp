// expput: writing the expression of EXPWRK as the COMPCOLS row of a
// computed column, creating the table on first use.
#include <cstring>

#include "core/chrtab.h"
#include "core/dbstat.h"
#include "core/pool.h"
#include "core/text.h"
#include "expr/store/compcols.h"
#include "expr/parse/exprmsg.h"
#include "expr/store/expwrk.h"
#include "storage/catalog/catalog.h"
#include "storage/rows/rowstore.h"
#include "storage/systables/sysrows.h"
#include "storage/systables/systab.h"

namespace expr {

namespace {

// The built-in expression-table password.
constexpr char kDefaultPwd[8] = {'Q', 'X', 'P', 'R', ' ', ' ', ' ', ' '};

bool blank8(const char* p) { return core::lenb(p, 8) == 0; }

int refuse(int message, int& status) {
  experr(message);
  status = -1;
  return 0;
}

}  // namespace

char EXPPWD[8] = {'Q', 'X', 'P', 'R', ' ', ' ', ' ', ' '};

void set_exppwd(const char pw[8]) { std::memcpy(EXPPWD, pw, 8); }
void reset_exppwd() { std::memcpy(EXPPWD, kDefaultPwd, 8); }

void expput(int w, const char column[8], const char table[8], int& status) {
  status = 0;
  storage::SysTable def;
  storage::SysColumn columns[6];
  storage::sysfld(storage::kCompColsCols, 6, columns);
  core::setfield(def.name, 8, storage::kCompColsName);
  def.columns = columns;
  def.column_count = 6;
  def.row_words = kCompColsRowLen;
  std::memcpy(def.read_pw, EXPPWD, 8);
  std::memcpy(def.modify_pw, EXPPWD, 8);
  def.exact = true;
  // The kit shows nothing; the refusals are ours, so EXPERR records them.
  int t = storage::sysfnd(def);
  if (t < 0) return (void)refuse(2141, status);  // a COMPCOLS of another layout
  if (t == 0) {
    if (storage::RELTAB.count + 1 > storage::kMaxTables || storage::ATTTAB.count + 6 > storage::kMaxColumns)
      return (void)refuse(2139, status);
    t = storage::systab(def, 1);
    if (t <= 0) return (void)refuse(2141, status);  // a column of that name with another type
  }
  if (w == 0) return;

  int16_t row[kCompColsMaxWords];
  if (EXPWRK.ntok < 1 || EXPWRK.ntok > kMaxTokens || EXPWRK.nslot > kMaxSlots || EXPWRK.nref > kMaxRefs ||
      EXPWRK.npool > kMaxPool) {
    refuse(2137, status);
    return;
  }
  const int words = exprbd(column, table, row);

  // The row of this column of this table, or one no table has claimed yet
  // (a blank table name) for a column of this name, is replaced.
  storage::RowWalk walk;
  storage::rwbeg(walk, w, t);
  for (;;) {
    int position = 0, n = 0;
    const int got = storage::rwnext(walk, position, n);
    if (got == 0) break;
    if (got < 0) {
      refuse(2036, status);
      return;
    }
    const uint8_t* r = reinterpret_cast<const uint8_t*>(core::POOL + position);
    if (2 * n < storage::kCompColsNamesBytes) continue;
    const storage::CompColsHead head = storage::ccget(r, 2 * n);
    if (!core::streq(head.column, column, 8)) continue;
    if (!blank8(head.table) && !core::streq(head.table, table, 8)) continue;
    if (storage::putrow(t, position, row, words) < 0 || core::DBSTAT != 0) status = -1;
    return;  // putrow has shown its message
  }
  core::DBSTAT = 0;
  if (storage::sysadd(w, t, row, words) != 0) refuse(2036, status);
}

}  // namespace expr
