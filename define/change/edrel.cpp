// EDREL: changes a stored table on the column screen and commits the
// change.  Everything the change writes to the row and index files lies
// past what the stored catalog names (a new chain of rows, new index
// trees, new chains of the expression and view-definition rows); the
// in-memory catalog changes only after that, and dbcomt then replaces the
// catalog file in one step.  Until that step the stored database is the
// old one; a change that fails on the way leaves the catalog as it was.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <string>

#include "core/dbstat.h"
#include "core/doslayer.h"
#include "core/shared.h"
#include "core/text.h"
#include "define/change/chgtab.h"
#include "define/session/definition.h"
#include "define/tables/exprlink.h"
#include "define/rules/rulrow.h"
#include "define/tables/tablework.h"
#include "expr/store/compcols.h"
#include "expr/store/expwrk.h"
#include "host/dos/dos.h"
#include "host/terminal/video.h"
#include "storage/catalog/catalog.h"
#include "storage/commit/dbcmpt.h"
#include "storage/commit/dbcomt.h"
#include "storage/check/dbdamg.h"
#include "storage/files/dbstate.h"
#include "storage/rows/rowstore.h"
#include "storage/systables/sysrows.h"
#include "storage/systables/systab.h"
#include "ui/messages/message.h"
#include "ui/screen/screen.h"
#include "storage/btree/btindex.h"

namespace define {

namespace {

constexpr int kExprWindow = 3;
constexpr int kViewWindow = 1;
constexpr int kCompcolsColumns = 6;

}  // namespace

void keep_catalog() { storage::begin_change(); }
void restore_catalog() { storage::abandon_change(); }

void change_failed(int other, int64_t more_rows) {
  // Measured before the change lets go of what it appended.
  const bool full = core::noroom();
  const std::string room = std::to_string(storage::change_room(more_rows));
  restore_catalog();
  if (!full) {
    ui::errmsg(other);
    return;
  }
  ui::msgvar_text(0, room.data(), static_cast<int>(room.size()), 361);
  ui::errmsg(361);
}

namespace {

int table_named(const char name[8]) {
  int idx = 0;
  return storage::ifind(storage::RELTAB.name + 1, storage::RELTAB.count, name, 8, idx);
}

bool names_table(const uint8_t* row, int bytes, const char name[8]) {
  return bytes >= storage::kCompColsTableBytes && core::streq(storage::ccget(row, bytes).table, name, 8);
}

// A copy of system rows that failed: 266, unless the copy found the rows
// damaged (350 said so).
void copy_failed() {
  if (storage::DBDAMG.damaged == 0) ui::errmsg(266);
}

}  // namespace

int new_expr_chain(bool add_work, storage::SysChain& chain, int& table) {
  TableWorkArea& t = TableWork;
  table = compcols_no();
  chain = storage::SysChain{};
  if (table == 0) return 0;
  auto keep = [&](uint8_t* row, int bytes) {
    return !names_table(row, bytes, t.origTableName) && !names_table(row, bytes, t.tableName);
  };
  if (storage::syscpy(kExprWindow, table, keep, chain) != 0) {
    copy_failed();
    return -1;
  }
  if (!add_work) return 0;
  static int16_t row[expr::kCompColsMaxWords];
  for (int j = 1; j <= t.colCount; ++j) {
    if (t.colType[j] >= 0) continue;
    int status = 0;
    expr::expfet(t.exprHandle[j], status);
    if (status != 0) {
      ui::errmsg(266);
      return -1;
    }
    int words = expr::exprbd(t.colName[j], t.tableName, row);
    storage::addrow(kExprWindow, chain.last, row, words);
    if (core::DBSTAT != 0) {
      ui::errmsg(266);
      return -1;
    }
    if (chain.first == 0) chain.first = chain.last;
    ++chain.rows;
  }
  return 0;
}

namespace {

// A new chain of view-definition rows with the table's new name.
int new_view_chain(storage::SysChain& chain, int& table) {
  const TableWorkArea& t = TableWork;
  table = table_named(core::keyword(storage::kViewDefKeyword));
  chain = storage::SysChain{};
  if (table == 0) return 0;
  auto rename = [&](uint8_t* row, int bytes) {
    if (bytes < storage::kViewDefBytes) return true;
    storage::ViewDefRow d = storage::vdget(row, bytes);
    if (core::streq(d.table, t.origTableName, 8)) {
      std::memcpy(d.table, t.tableName, 8);
      storage::vdput(d, row);
    }
    return true;
  };
  if (storage::syscpy(kViewWindow, table, rename, chain) != 0) {
    copy_failed();
    return -1;
  }
  return 0;
}

// The renames a change carries into the rules: the table's own name, and
// each stored column whose position got another name.
struct RuleRenames {
  bool table = false;
  int columns = 0;
  char old_col[kMaxTableCols][8];
  char new_col[kMaxTableCols][8];
};

RuleRenames rule_renames(int no) {
  const TableWorkArea& t = TableWork;
  const storage::RelTab& r = storage::RELTAB;
  RuleRenames n;
  n.table = !core::streq(t.origTableName, t.tableName, 8);
  for (int i = 1; i <= t.colCount; ++i) {
    int orig = t.colOrigPos[i];
    if (orig < 1 || orig > r.col_count[no] || core::lenb(t.colName[i], 8) == 0) continue;
    const char* stored = storage::ATTTAB.name[r.first_col[no] + orig - 1];
    if (core::streq(stored, t.colName[i], 8)) continue;
    std::memcpy(n.old_col[n.columns], stored, 8);
    std::memcpy(n.new_col[n.columns], t.colName[i], 8);
    ++n.columns;
  }
  return n;
}

// True when a table other than `no` (views left out) has a column `name`.
bool other_table_has(int no, const char name[8]) {
  const storage::RelTab& r = storage::RELTAB;
  for (int k = 1; k <= r.count; ++k) {
    if (k == no || r.row_count[k] == -1) continue;
    int idx = 0;
    if (r.col_count[k] > 0 && storage::ifind(storage::ATTTAB.name + r.first_col[k], r.col_count[k], name, 8, idx) != 0)
      return true;
  }
  return false;
}

// Carries the renames into one rules row (its bytes in place); true when
// it changed.  A column is renamed where the row names it for this table:
// with the table's name, or with a blank table (every table that has the
// column) when no other table has a column of that name.  A blank
// comparison table is the line's own table.
bool rename_in_rule(uint8_t* row, int bytes, int no, const RuleRenames& n) {
  const TableWorkArea& t = TableWork;
  if (bytes < storage::kRuleNamesBytes) return false;
  storage::RuleRow r;
  storage::rulget(row, bytes, r);
  bool changed = false;
  auto ours = [&](const char* tab, const char* name) {
    return core::lenb(tab, 8) == 0 ? !other_table_has(no, name) : core::streq(tab, t.origTableName, 8);
  };
  auto rename_column = [&](char* field, const char* tab) {
    if (core::lenb(field, 8) == 0) return;
    for (int k = 0; k < n.columns; ++k) {
      if (!core::streq(field, n.old_col[k], 8)) continue;
      if (ours(tab, field)) {
        std::memcpy(field, n.new_col[k], 8);
        changed = true;
      }
      return;
    }
  };
  rename_column(r.column, r.table);
  rename_column(r.cmp_column, core::lenb(r.cmp_table, 8) == 0 ? r.table : r.cmp_table);
  if (n.table) {
    for (char* tab : {r.table, r.cmp_table}) {
      if (core::lenb(tab, 8) > 0 && core::streq(tab, t.origTableName, 8)) {
        std::memcpy(tab, t.tableName, 8);
        changed = true;
      }
    }
  }
  // Only the bytes the stored row has are written back.
  if (changed) storage::rulput(r, row, bytes);
  return changed;
}

// A new chain of the rules rows with the table's renames carried into
// them; `table` 0 when no rule row names what was renamed (nothing done).
int new_rule_chain(int no, storage::SysChain& chain, int& table) {
  chain = storage::SysChain{};
  table = table_named(core::keyword(storage::kRulesKeyword));
  if (table == 0) return 0;
  const RuleRenames n = rule_renames(no);
  if (!n.table && n.columns == 0) {
    table = 0;
    return 0;
  }
  // A look first: the rows are copied only when one of them changes.
  bool any = false;
  storage::SysChain none;
  (void)storage::syscpy(kViewWindow, table, [&](uint8_t* row, int bytes) {
    uint8_t copy[kRuleRowBytes];
    int b = std::min(bytes, kRuleRowBytes);
    std::memcpy(copy, row, static_cast<size_t>(b));
    if (rename_in_rule(copy, b, no, n)) any = true;
    return false;
  }, none);
  if (!any) {
    table = 0;
    return 0;
  }
  auto rename = [&](uint8_t* row, int bytes) {
    (void)rename_in_rule(row, bytes, no, n);
    return true;
  };
  if (storage::syscpy(kViewWindow, table, rename, chain) != 0) {
    ui::errmsg(266);
    return -1;
  }
  return 0;
}

}  // namespace

void name_chain(const char name[8], const storage::SysChain& chain) {
  int k = table_named(name);
  if (k == 0) return;
  storage::RELTAB.first_row[k] = chain.first;
  storage::RELTAB.last_row[k] = chain.last;
  storage::RELTAB.row_count[k] = chain.rows;
}

namespace {

// The new catalog entry of the work area, appended at the end.
void append_entry(const NewChain& rows, int rebuilt, const char read_pw[8], const char modify_pw[8]) {
  TableWorkArea& t = TableWork;
  storage::RelTab& r = storage::RELTAB;
  storage::AttTab& a = storage::ATTTAB;
  int no = r.count + 1;
  r.count = static_cast<int16_t>(no);
  t.tableNo = static_cast<int16_t>(no);
  std::memcpy(r.name[no], t.tableName, 8);
  r.row_count[no] = rows.rows;
  r.first_row[no] = rows.first;
  r.last_row[no] = rows.last;
  std::memcpy(r.read_pw[no], read_pw, 8);
  std::memcpy(r.modify_pw[no], modify_pw, 8);
  r.first_col[no] = static_cast<int16_t>(a.count + 1);
  int appended = 0, vartext = 0;
  for (int j = 1; j <= t.colCount; ++j) {
    if (core::lenb(t.colName[j], 8) == 0) continue;
    int c = a.count + 1;
    a.count = static_cast<int16_t>(c);
    std::memcpy(a.name[c], t.colName[j], 8);
    a.word_pos[c] = t.colWordPos[j];
    a.type[c] = t.colType[j];
    a.length[c] = t.colLength[j];
    int32_t root = t.colIndex[j];
    // Rewritten rows have new addresses: every index is built again.
    if (root != 0 && (rebuilt || root < 0)) root = -1;
    a.root[c] = root;
    ++appended;
    if (std::abs(t.colType[j]) == 8) ++vartext;
  }
  r.row_len[no] = static_cast<int16_t>(vartext > 0 ? storage::kMaxRowWords + vartext : t.rowWords);
  r.col_count[no] = static_cast<int16_t>(appended);
}

// Whether the expression rows, and on a rename the view-definition rows,
// are what the catalog says (false after 350 or 268).
bool stored_chains_sound(bool renamed) {
  int tables[2] = {compcols_no(), renamed ? table_named(core::keyword(storage::kViewDefKeyword)) : 0};
  for (int k : tables) {
    if (k == 0) continue;
    int got = storage::chnchk(kExprWindow, k);
    core::DBSTAT = 0;
    if (got == -2) ui::errmsg(268);
    if (got != 0) return false;
  }
  return true;
}

bool has_rows_of(int table, const char name[8]) {
  if (table == 0) return false;
  bool found = false;
  storage::SysChain none;
  // A look without copying: the keep test sees every row and keeps none.
  // A look that could not read every row answers yes: the copy that then
  // follows reads them again and gives the change up if it fails too.
  if (storage::syscpy(kExprWindow, table, [&](uint8_t* row, int bytes) {
        if (names_table(row, bytes, name)) found = true;
        return false;
      }, none) != 0)
    return true;
  return found;
}

}  // namespace

int commit_change() {
  int rc = storage::dbcomt();
  if (rc == 0) return 0;
  if (rc < 0) {
    change_failed(341);
    return -1;
  }
  ui::errmsg(2054);
  return 0;
}

namespace {

// The change would pass the index file's node ceiling: it is committed by
// writing the database anew without the space only dead data holds (442
// while that runs).  Refused (269, then 341) only when the live data itself
// does not fit.  0 committed, 1 abandoned with the database as it was.
int commit_compacted() {
  ui::apxclr(1, 23);
  ui::setcur(2, 1);
  ui::msgshw(442);
  host::present();  // no key is read while the files are written
  int64_t need = 0;
  std::string why;
  const int rc = storage::dbcmch(nullptr, need, why);
  if (rc == 0) return 0;
  if (rc > 0) {
    // Committed, but the database could not be held again: it is closed.
    ui::errmsg(2054);
    return 0;
  }
  if (rc == -2) {
    // A chain found damaged: the database is read only from now on.
    storage::dbdset();
    restore_catalog();
    return 1;
  }
  const bool reopened = (storage::DBSTATE.open_flag & 1) != 0;
  if (storage::btfull()) {
    restore_catalog();
    ui::errmsg(269);
    ui::errmsg(341);
  } else if (core::noroom()) {
    restore_catalog();
    const std::string room = std::to_string(need);
    ui::msgvar_text(0, room.data(), static_cast<int>(room.size()), 361);
    ui::errmsg(361);
  } else {
    restore_catalog();
    ui::errmsg(341);
  }
  if (!reopened) ui::errmsg(2054);
  return 1;
}

}  // namespace

int edrel_commit() {
  TableWorkArea& t = TableWork;
  const storage::RelTab& r = storage::RELTAB;
  const int no = t.tableNo;
  if (no < 1 || no > r.count) return 1;
  close_gaps();
  ChangeScope scope;
  // The change reads the old rows and the new ones once each: a fixed part
  // of them is kept, however many there are.
  host::FileCacheLimit bound(host::kWalkCacheBytes);

  const int old_first = r.first_col[no], old_count = r.col_count[no];
  char read_pw[8], modify_pw[8];
  std::memcpy(read_pw, r.read_pw[no], 8);
  std::memcpy(modify_pw, r.modify_pw[no], 8);

  // Limits and the expression table first: nothing is written before they
  // are known to hold.
  bool need_compcols = t.computedCount > 0 && compcols_no() == 0;
  int columns = storage::ATTTAB.count - old_count + t.colCount + (need_compcols ? kCompcolsColumns : 0);
  if (columns > storage::kMaxColumns) {
    ui::errmsg(231);
    return 1;
  }
  if (need_compcols && r.count + 1 > storage::kMaxTables) {
    ui::errmsg(230);
    return 1;
  }
  if (t.computedCount > 0 && ensure_compcols() != 0) {
    restore_catalog();
    return 1;
  }

  // The stored chains the change copies are walked before it appends a
  // row, so no append can land on a row of a damaged one.
  bool renamed = !core::streq(t.origTableName, t.tableName, 8);
  if (!stored_chains_sound(renamed)) {
    restore_catalog();
    return 1;
  }

  if (t.tableRows > 0) exppnt();
  NewChain rows;
  int rebuilt = 0, status = 0;
  EXPMOD(no, rows, rebuilt, status);
  if (status != 0) {
    restore_catalog();
    return status == kDeclined ? kDeclined : 1;
  }

  // The expression rows of the table, and the view definitions on a real
  // rename, as new chains.
  storage::SysChain exprs, views;
  int expr_table = 0, view_table = 0;
  bool exprs_move = t.computedCount > 0 || has_rows_of(compcols_no(), t.origTableName) ||
                    (renamed && has_rows_of(compcols_no(), t.tableName));
  // A look at the expression rows that found them damaged ends the change.
  if (storage::DBDAMG.damaged != 0) {
    restore_catalog();
    return 1;
  }
  if (exprs_move && new_expr_chain(t.colCount > 0, exprs, expr_table) != 0) {
    restore_catalog();
    return 1;
  }
  if (renamed && storage::okremt(t.origTableName) == 0 && new_view_chain(views, view_table) != 0) {
    restore_catalog();
    return 1;
  }
  // The rules follow the table's and its columns' new names.
  storage::SysChain rules;
  int rule_table = 0;
  if (t.colCount > 0 && new_rule_chain(no, rules, rule_table) != 0) {
    restore_catalog();
    return 1;
  }

  // The catalog in memory: the old entry out, the new one at the end.
  char compcols_name[8], view_name[8], rules_name[8];
  if (expr_table != 0) std::memcpy(compcols_name, r.name[expr_table], 8);
  if (view_table != 0) std::memcpy(view_name, r.name[view_table], 8);
  if (rule_table != 0) std::memcpy(rules_name, r.name[rule_table], 8);
  CHTABL(old_first, old_count, no);
  if (expr_table != 0) name_chain(compcols_name, exprs);
  if (view_table != 0) name_chain(view_name, views);
  if (rule_table != 0) name_chain(rules_name, rules);
  if (t.colCount > 0) {
    append_entry(rows, rebuilt, read_pw, modify_pw);
    // The indexes are built before the catalog that names them is written;
    // a change whose index cannot be built (268, 269) is abandoned whole.
    bool full = false;
    if (!dokeys(t.tableNo, &full)) {
      if (full) return commit_compacted();
      if (storage::DBDAMG.damaged != 0)
        restore_catalog();
      else
        change_failed(341);
      return 1;
    }
  } else {
    t.tableNo = 0;
  }
  storage::DBSTATE.changed = 1;
  return commit_change() == 0 ? 0 : 1;
}

void EDREL() {
  TableWorkArea& t = TableWork;
  for (;;) {
    int no = 0;
    GTRELS(1, 1, t.tableName, no);
    if (no == 0) return;
    if (storage::RELTAB.col_count[no] > kMaxTableCols) {
      ui::errmsg(245);
      t.colCount = 0;
      continue;
    }
    t.tableNo = static_cast<int16_t>(no);
    if (ldrel() != 0) continue;
    break;
  }
  // A declined loss of data goes back to the column screen with every edit
  // kept, so that a removed column can be put back.
  for (bool resume = false;; resume = true) {
    ui::apxclr(1, 23);
    ui::msgvar_text(8, t.tableName, 8, 213);
    DRREL();
    dsrel();
    ATTFIL(resume);
    if (edrel_commit() != kDeclined) return;
  }
}

}  // namespace define
