// chkrul: the rules table (keyword 55) as --check sees it: its fixed
// layout, each rule's rows together (its lines, then one message row per
// table it involves), codes in range, and names of tables and columns that
// exist.  rulimg gives the rows to the schema listing as well.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/chrtab.h"
#include "core/shared.h"
#include "core/le.h"
#include "core/text.h"
#include "storage/catalog/catalog.h"
#include "storage/check/dbchk.h"
#include "storage/systables/sysrows.h"
#include "values/types.h"

namespace storage {

namespace {

std::string num(int64_t n) { return std::to_string(n); }

// What is wrong with the table's layout ("" when nothing).
std::string layout_problem(int t) {
  // The tests run from coarse to fine and the first failure is the one told. The count and range
  // tests must come before the loop, which indexes ATTTAB without checks of its own.
  if (RELTAB.row_count[t] < 0) return "it is a view";
  if (RELTAB.col_count[t] != 8) return num(RELTAB.col_count[t]) + " columns instead of 8";
  if (RELTAB.row_len[t] != kRuleRowWords) return "rows of " + num(RELTAB.row_len[t]) + " words instead of 42";
  int first = RELTAB.first_col[t];
  // Eight columns starting at `first` end at first + 7: with 100 catalog columns, a start of 93
  // still fits and 94 does not.
  if (first < 1 || first + 7 > ATTTAB.count) return "its columns lie outside the column catalog";
  for (int j = 0; j < 8; ++j) {
    int c = first + j;
    const SysField& w = kRuleCols[j];
    char want[8];
    sysfnm(w, want);
    if (!core::streq(ATTTAB.name[c], want, 8))
      return "column " + num(j + 1) + " is " + chkname(ATTTAB.name[c]) + " instead of " + chkname(want);
    if (ATTTAB.type[c] != w.type || ATTTAB.length[c] != w.length || ATTTAB.word_pos[c] != w.word)
      return "column " + chkname(ATTTAB.name[c]) + " has another type, length or position";
  }
  return "";
}

// A catalog table that rules may name (not a view).
int table_no(const char name[8]) {
  // Views are passed over because their row count is -1. The walk also stops at kMaxTables,
  // whatever count the catalog gives.
  for (int t = 1; t <= RELTAB.count && t <= kMaxTables; ++t)
    if (RELTAB.row_count[t] >= 0 && core::streq(RELTAB.name[t], name, 8)) return t;
  return 0;
}

// A column range that does not lie inside ATTTAB counts as having no columns, so a damaged catalog
// entry leads to a problem line and not to a read outside the array.
bool has_column(int t, const char name[8]) {
  int first = RELTAB.first_col[t], n = RELTAB.col_count[t];
  if (first < 1 || n < 1 || first + n - 1 > ATTTAB.count) return false;
  for (int c = first; c < first + n; ++c)
    if (core::streq(ATTTAB.name[c], name, 8)) return true;
  return false;
}

// Serves rule lines that give a column but leave the table blank: one table with that column is
// enough, and views do not count.
bool any_has_column(const char name[8]) {
  for (int t = 1; t <= RELTAB.count && t <= kMaxTables; ++t)
    if (RELTAB.row_count[t] >= 0 && has_column(t, name)) return true;
  return false;
}

// Codes 11 and 12 fall in the gap and are refused, as is the -1 that message rows carry. Codes
// 13..18 are the ones for which chkrul also looks up a compared table and column.
bool valid_op(int32_t op) { return (op >= 1 && op <= 10) || (op >= 13 && op <= 18); }

}  // namespace

int rultno() {
  // A blank keyword means no rules table, so it returns before a search that could match a blank
  // name.
  if (core::lenb(core::keyword(kRulesKeyword), 8) == 0) return 0;
  int t = 0;
  // The search begins at entry 1, where catalog numbers start, so the position it gives serves
  // directly as the table number; callers take 0 as none.
  ifind(&RELTAB.name[1], RELTAB.count, core::keyword(kRulesKeyword), 8, t);
  return t;
}

std::vector<RulImg> rulimg(const DbImage& img, const ChkRpt& r) {
  std::vector<RulImg> out;
  int t = rultno();
  // `live` is sized by chkrow, so before that walk the size test gives an empty list. A wrong
  // layout also gives an empty list without a reason; chkrul tests the layout itself to report it.
  if (t == 0 || static_cast<size_t>(t) >= r.live.size() || !layout_problem(t).empty()) return out;
  for (const LiveRow& lr : r.live[static_cast<size_t>(t)]) {
    std::vector<int16_t> w = rowdat(img, lr);
    // A short row reads as zeros past its end.
    RulImg x;
    x.address = lr.address;
    // The true length is kept beside the fields, because the zeros read for a short row look like
    // stored zeros; chkrul needs it to report the row.
    x.words = lr.words;
    rulget(reinterpret_cast<const uint8_t*>(w.data()), 2 * static_cast<int>(w.size()), x);
    out.push_back(x);
  }
  return out;
}

// Needs the live rows from chkrow. Rows are taken in chain order, one run of equal rule numbers at
// a time: first the lines (connector 0 or more), then the message rows (negative connector).
// Problems are added to the report and the walk goes on; only a wrong layout ends it early.
void chkrul(const DbImage& img, ChkRpt& r) {
  int t = rultno();
  if (t == 0) return;
  const std::string who = "rules table " + chkname(RELTAB.name[t]);
  std::string bad = layout_problem(t);
  if (!bad.empty()) {
    r.add(who + ": " + bad);
    return;
  }
  std::vector<RulImg> rows = rulimg(img, r);
  std::set<int32_t> finished;  // rules whose rows have ended
  size_t i = 0;
  while (i < rows.size()) {
    const int32_t n = rows[i].number;
    const std::string rule = who + ": rule " + num(n);
    // With rule numbers 1, 1, 2, 1 the fourth row opens a new run for rule 1, which is already in
    // `finished`, and is reported here. The run is then checked like any other.
    if (finished.count(n) != 0) r.add(rule + ": its rows are not together (row " + num(rows[i].address) + ")");
    if (n < 1) r.add(rule + ": the rule number is not positive (row " + num(rows[i].address) + ")");
    size_t j = i;
    int lines = 0;
    // For connectors 0, 1, -1, -1 under one number, this loop takes two lines and leaves j at the
    // first message row, where the second loop carries on.
    for (; j < rows.size() && rows[j].number == n && rows[j].connector >= 0; ++j) {
      const RulImg& x = rows[j];
      const std::string at = rule + ", row " + num(x.address);
      ++lines;
      if (x.words < kRuleRowWords) r.add(at + ": " + num(x.words) + " words instead of 42");
      if (lines == 1 && x.connector != 0) r.add(at + ": the first line has the connector " + num(x.connector));
      // Negative connectors never get here, so only the upper bound is tested. A first line with
      // connector 5 gives two problem lines, this one and the one before.
      if (x.connector > 4) r.add(at + ": connector " + num(x.connector) + " is not 0..4");
      if (!valid_op(x.op)) r.add(at + ": operator " + num(x.op) + " is not an operator");
      if (core::lenb(x.column, 8) == 0) {
        r.add(at + ": the line names no column");
      } else if (core::lenb(x.table, 8) == 0) {
        if (!any_has_column(x.column)) r.add(at + ": no table has the column " + chkname(x.column));
      } else {
        int lt = table_no(x.table);
        if (lt == 0) r.add(at + ": the table " + chkname(x.table) + " does not exist");
        else if (!has_column(lt, x.column))
          r.add(at + ": the table " + chkname(x.table) + " has no column " + chkname(x.column));
      }
      // Only these operators compare with a column of a named table, so for other codes the
      // compared names are not looked at.
      if (x.op >= 13 && x.op <= 18) {
        int ct = table_no(x.cmp_table);
        if (ct == 0) r.add(at + ": the compared table " + chkname(x.cmp_table) + " does not exist");
        else if (!has_column(ct, x.cmp_column))
          r.add(at + ": the compared table " + chkname(x.cmp_table) + " has no column " + chkname(x.cmp_column));
      }
    }
    // Happens when the run opens with a message row: the line loop then stops at once with j still
    // equal to i.
    if (lines == 0) r.add(rule + ": it has no lines (row " + num(rows[i].address) + ")");
    if (lines > 10) r.add(rule + ": it has " + num(lines) + " lines (at most 10)");
    // Holds the catalog's names of the tables that already have a message row in this run; a
    // failed insert means a second one.
    std::set<std::string> tables;
    int messages = 0;
    for (; j < rows.size() && rows[j].number == n && rows[j].connector < 0; ++j) {
      const RulImg& x = rows[j];
      const std::string at = rule + ", row " + num(x.address);
      ++messages;
      if (x.words < kRuleRowWords) r.add(at + ": " + num(x.words) + " words instead of 42");
      // The loop accepts any negative connector, so a -2 is still grouped as a message row and is
      // reported here.
      if (x.connector != -1 || x.op != -1) r.add(at + ": a message row with connector " + num(x.connector) +
                                                  " and operator " + num(x.op));
      int mt = table_no(x.table);
      if (mt == 0) r.add(at + ": the message row names the table " + chkname(x.table) + ", which does not exist");
      else if (!tables.insert(chkname(RELTAB.name[mt])).second)
        r.add(at + ": a second message row for the table " + chkname(x.table));
    }
    if (messages == 0 && lines > 0) r.add(rule + ": its lines end without a message row");
    // For connectors 0, -1, 1 the message loop stops at the third row, which has the same number
    // but is a line again. That row and the rest of the run are skipped without further checks.
    if (j < rows.size() && rows[j].number == n)
      r.add(rule + ": a line follows its message rows (row " + num(rows[j].address) + ")");
    // Entered only once the run is over, so that rows within it are not taken for a return of the
    // same rule.
    finished.insert(n);
    // Rows of the same rule after a gap are reported once, above.
    while (j < rows.size() && rows[j].number == n) ++j;
    // Row i itself satisfies one of the two loops, so j is at least i + 1 and the outer loop moves
    // forward each time.
    i = j;
  }
}

}  // namespace storage
