// ADREL: defines one new table - its name, then its columns on the column
// screen - and appends it to the catalog with an empty index for every
// keyed column and the expressions of its computed columns.
#include <cstdlib>
#include <cstring>

#include "define/session/definition.h"
#include "define/tables/exprlink.h"
#include "define/tables/tablework.h"
#include "core/shared.h"
#include "storage/catalog/catalog.h"
#include "storage/files/dbstate.h"
#include "core/dbstat.h"
#include "ui/input/input.h"
#include "ui/messages/message.h"
#include "ui/screen/screen.h"
#include "core/text.h"
#include "storage/btree/btindex.h"

namespace define {

namespace {

// Columns of the expression table, made when the first computed column of
// the database is saved.
constexpr int kCompcolsColumns = 6;

}  // namespace

void close_gaps() {
  TableWorkArea& t = TableWork;
  int to = 0;
  for (int from = 1; from <= t.colCount; ++from) {
    if (core::lenb(t.colName[from], 8) == 0) {
      if (t.exprHandle[from] != 0) release_expr(from);
      continue;
    }
    ++to;
    if (to != from) movpos(from, to);
  }
  for (int k = to + 1; k <= t.colCount; ++k) {
    t.exprHandle[k] = 0;  // moved, not released
    clrpos(k);
  }
  t.colCount = static_cast<int16_t>(to);
  sctabl();
}

int adrel_append() {
  TableWorkArea& t = TableWork;
  storage::RelTab& r = storage::RELTAB;
  storage::AttTab& a = storage::ATTTAB;
  close_gaps();
  if (t.colCount == 0) return 0;

  // Every limit is checked before anything changes, counting the
  // expression table when it has to be made.
  bool need_compcols = t.computedCount > 0 && compcols_no() == 0;
  int tables = r.count + 1 + (need_compcols ? 1 : 0);
  int columns = a.count + t.colCount + (need_compcols ? kCompcolsColumns : 0);
  if (tables > storage::kMaxTables) {
    ui::errmsg(230);
    return -1;
  }
  if (columns > storage::kMaxColumns) {
    ui::errmsg(231);
    return -1;
  }
  if (t.computedCount > 0 && ensure_compcols() != 0) return -1;
  // The expressions are written before the table enters the catalog: when
  // one cannot be written, those written are taken back and the catalog
  // stays as it was.
  for (int j = 1; j <= t.colCount; ++j) {
    if (t.colType[j] >= 0) continue;
    if (save_expr(t.exprHandle[j], t.colName[j], t.tableName) != 0) {
      drop_exprs(t.tableName);
      return -1;
    }
  }

  int no = r.count + 1;
  r.count = static_cast<int16_t>(no);
  t.tableNo = static_cast<int16_t>(no);
  std::memcpy(r.name[no], t.tableName, 8);
  r.row_len[no] = 0;
  r.col_count[no] = 0;
  r.row_count[no] = 0;
  r.first_row[no] = 0;
  r.last_row[no] = 0;
  r.first_col[no] = static_cast<int16_t>(a.count + 1);
  std::memcpy(r.read_pw[no], core::keyword(53), 8);
  std::memcpy(r.modify_pw[no], core::keyword(53), 8);

  int appended = 0, vartext = 0;
  for (int j = 1; j <= t.colCount; ++j) {
    int c = a.count + 1;
    a.count = static_cast<int16_t>(c);
    std::memcpy(a.name[c], t.colName[j], 8);
    a.word_pos[c] = t.colWordPos[j];
    a.type[c] = t.colType[j];
    a.length[c] = t.colLength[j];
    int32_t root = 0;
    if (t.colIndex[j] != 0) {
      storage::btinit(root);
      // An index that cannot be made now is left to be built.
      if (core::DBSTAT != 0 || root == 0) root = -1;
    }
    a.root[c] = root;
    ++appended;
    if (std::abs(t.colType[j]) == 8) ++vartext;
  }
  r.row_len[no] = static_cast<int16_t>(vartext > 0 ? storage::kMaxRowWords + vartext : t.rowWords);
  r.col_count[no] = static_cast<int16_t>(appended);

  storage::DBSTATE.changed = 1;
  return 0;
}

namespace {

// The status line of the screen that called ADREL, put back when it
// returns (the column screen shows the table and column there).
class StatusLineKept {
 public:
  StatusLineKept() { std::memcpy(saved_, ui::SCRTXT.status, sizeof saved_); }
  ~StatusLineKept() {
    std::memcpy(ui::SCRTXT.status, saved_, sizeof saved_);
    ui::bottom();
  }
  StatusLineKept(const StatusLineKept&) = delete;
  StatusLineKept& operator=(const StatusLineKept&) = delete;

 private:
  char saved_[80];
};

}  // namespace

void ADREL() {
  TableWorkArea& t = TableWork;
  StatusLineKept status_line;
  struct Adding {
    Adding() { ADDING = 1; }
    ~Adding() { ADDING = 0; }
  } adding;
  if (storage::RELTAB.count >= storage::kMaxTables) {
    ui::errmsg(230);
    return;
  }
  if (storage::ATTTAB.count >= storage::kMaxColumns) {
    ui::errmsg(231);
    return;
  }
  ui::apxclr(1, 23);
  t.tableNo = 0;
  core::blank(t.tableName, 8);
  (void)ldrel();
  DRREL();
  ui::setcur(2, 1);
  ui::msgshw(232);
  for (;;) {
    int result = 0;
    RELFIL(t.tableName, result, 0, 1);
    if (result == ui::KEYCOD.esc) return;
    if (result == 0) {
      ui::beep();
      continue;
    }
    break;
  }
  ui::msgvar_text(8, t.tableName, 8, 213);
  ATTFIL();
  (void)adrel_append();
}

}  // namespace define
