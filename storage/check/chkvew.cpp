// chkvew: the two view tables (keywords 119 and 120) as --check sees them:
// their fixed layout; every definition row names a view of the catalog, a
// column of that view and a table that exists and has the column; every
// view column has a definition row; every condition row names a view and
// one of its columns, with codes in range, line 1 joining nothing and at
// most ten lines a view; a view's columns match their sources.  vwimg gives the rows to the schema listing.
#include <algorithm>
#include <cstring>
#include <map>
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

// Gives the catalog number of the table named by a keyword. A blank keyword gives 0 without a
// search, and the search starts at entry 1 so that its position is the catalog number.
int find(int keyword) {
  if (core::lenb(core::keyword(keyword), 8) == 0) return 0;
  int t = 0;
  ifind(&RELTAB.name[1], RELTAB.count, core::keyword(keyword), 8, t);
  return t;
}

// What is wrong with the layout ("" when nothing): its leading columns.
std::string layout_problem(int t, const SysField* want, int n) {
  if (RELTAB.row_count[t] < 0) return "it is a view";
  const int first = RELTAB.first_col[t];
  // Only the first n columns are prescribed: a table with more passes, one with fewer does not.
  // This and the range test keep the loop below inside ATTTAB.
  if (RELTAB.col_count[t] < n) return num(RELTAB.col_count[t]) + " columns instead of " + num(n);
  if (first < 1 || first + n - 1 > ATTTAB.count) return "its columns lie outside the column catalog";
  for (int j = 0; j < n; ++j) {
    const int c = first + j;
    char name[8];
    sysfnm(want[j], name);
    if (!core::streq(ATTTAB.name[c], name, 8))
      return "column " + num(j + 1) + " is " + chkname(ATTTAB.name[c]) + " instead of " + chkname(name);
    if (ATTTAB.type[c] != want[j].type || ATTTAB.length[c] != want[j].length || ATTTAB.word_pos[c] != want[j].word)
      return "column " + chkname(ATTTAB.name[c]) + " has another type, length or position";
  }
  return "";
}

// Takes only entries whose row count is exactly -1, while table_no takes 0 and above, so no
// catalog entry can be found by both.
int view_no(const char name[8]) {
  for (int t = 1; t <= RELTAB.count && t <= kMaxTables; ++t)
    if (RELTAB.row_count[t] == -1 && core::streq(RELTAB.name[t], name, 8)) return t;
  return 0;
}

// A view named as the source of a view column is not found here, so chkvew reports it as a table
// that does not exist.
int table_no(const char name[8]) {
  for (int t = 1; t <= RELTAB.count && t <= kMaxTables; ++t)
    if (RELTAB.row_count[t] >= 0 && core::streq(RELTAB.name[t], name, 8)) return t;
  return 0;
}

// Returns the index in ATTTAB, not the position within the table, so callers can read type, length
// and word position with it. It works for views and tables alike; 0 means no such column or a
// column range outside the catalog.
int column_of(int t, const char name[8]) {
  const int first = RELTAB.first_col[t], n = RELTAB.col_count[t];
  if (first < 1 || n < 1 || first + n - 1 > ATTTAB.count) return 0;
  for (int c = first; c < first + n; ++c)
    if (core::streq(ATTTAB.name[c], name, 8)) return c;
  return 0;
}

// Copies each live row into a zeroed VwImg, at most `words` words of it, and records the row's
// full length so that chkvew can report a short one.
std::vector<VwImg> rows_of(const DbImage& img, const ChkRpt& r, int t, int words) {
  std::vector<VwImg> out;
  if (t == 0 || static_cast<size_t>(t) >= r.live.size()) return out;
  for (const LiveRow& lr : r.live[static_cast<size_t>(t)]) {
    std::vector<int16_t> w = rowdat(img, lr);
    VwImg x;
    x.address = lr.address;
    x.words = lr.words;
    // The layout check allows extra trailing columns, so a row may be longer than the part kept;
    // the minimum cuts it there. In a shorter row the words not copied stay zero.
    const size_t n = std::min(w.size(), static_cast<size_t>(words));
    for (size_t i = 0; i < n; ++i) core::put16(x.b + 2 * i, w[i]);
    out.push_back(x);
  }
  return out;
}

}  // namespace

int vwdefno() { return find(kViewDefKeyword); }
int vwcndno() { return find(kViewCondKeyword); }

std::vector<VwImg> vwimg(const DbImage& img, const ChkRpt& r, int which) {
  const int t = which == 0 ? vwdefno() : vwcndno();
  if (t == 0) return {};
  // Three leading columns are checked for definitions and five for conditions. A wrong layout
  // gives an empty list, so the fields are never read from the wrong places.
  if (!(which == 0 ? layout_problem(t, kViewDefCols, 3) : layout_problem(t, kViewCondCols, 5)).empty()) return {};
  return rows_of(img, r, t, which == 0 ? kViewDefWords : kViewCondWords);
}

// Needs the catalog and the live rows from chkrow. It checks the layouts of both tables first,
// then the definition rows, then each view's columns against their sources, and last the condition
// rows. The later steps run only when both tables are present with the right layout.
void chkvew(const DbImage& img, ChkRpt& r) {
  const int d = vwdefno(), c = vwcndno();
  // Both tables are needed: one missing or badly laid out clears this, yet the other's layout is
  // still checked and reported.
  bool usable = d != 0 && c != 0;
  if (d != 0) {
    std::string bad = layout_problem(d, kViewDefCols, 3);
    if (!bad.empty()) r.add("view-definition table " + chkname(RELTAB.name[d]) + ": " + bad);
    usable = usable && bad.empty();
  }
  if (c != 0) {
    std::string bad = layout_problem(c, kViewCondCols, 5);
    if (!bad.empty()) r.add("view-condition table " + chkname(RELTAB.name[c]) + ": " + bad);
    usable = usable && bad.empty();
  }
  // Views in the catalog while the view tables are missing have no rows.
  for (int v = 1; v <= RELTAB.count && v <= kMaxTables; ++v) {
    if (RELTAB.row_count[v] != -1) continue;
    // Said for each view when either table is absent. A table that is present with a wrong layout
    // has had its own line above and does not lead here.
    if (d == 0 || c == 0) r.add("view " + chkname(RELTAB.name[v]) + ": the database has no view tables");
  }
  // Without this return vwimg would give no definition rows for a wrong layout, and each view
  // column would be reported as undefined.
  if (!usable) return;

  // Definition rows.
  std::map<std::string, int> defined;  // "view.column" -> rows
  for (const VwImg& x : vwimg(img, r, 0)) {
    const ViewDefRow row = x.def();
    const std::string at = "view-definition row " + num(x.address);
    if (x.words < kViewDefWords) r.add(at + ": " + num(x.words) + " words instead of " + num(kViewDefWords));
    const int v = view_no(row.view);
    if (v == 0) {
      r.add(at + ": the view " + chkname(row.view) + " does not exist");
      // Without a view there is nothing to look the column up in or to count it under, so the
      // row's other names are not checked.
      continue;
    }
    const std::string who = "view " + chkname(RELTAB.name[v]) + ", " + at;
    if (column_of(v, row.column) == 0) r.add(who + ": the view has no column " + chkname(row.column));
    const int t = table_no(row.table);
    if (t == 0) r.add(who + ": the table " + chkname(row.table) + " does not exist");
    else if (column_of(t, row.column) == 0)
      r.add(who + ": the table " + chkname(row.table) + " has no column " + chkname(row.column));
    // Counted even if the table or column was just found missing, so that a faulty row is not also
    // reported as an absent one. The key uses the catalog's view name, as the lookup below does.
    ++defined[chkname(RELTAB.name[v]) + "." + chkname(row.column)];
  }
  for (int v = 1; v <= RELTAB.count && v <= kMaxTables; ++v) {
    if (RELTAB.row_count[v] != -1) continue;
    const int first = RELTAB.first_col[v], n = RELTAB.col_count[v];
    // A column range outside the catalog would make the loop read past ATTTAB, so such a view is
    // left out here.
    if (first < 1 || n < 1 || first + n - 1 > ATTTAB.count) continue;
    for (int k = first; k < first + n; ++k)
      if (defined.count(chkname(RELTAB.name[v]) + "." + chkname(ATTTAB.name[k])) == 0)
        r.add("view " + chkname(RELTAB.name[v]) + ": no definition row for its column " + chkname(ATTTAB.name[k]));
  }

  // Each view's columns against their sources (the first table a row names
  // for the column): type, length, word position, row length; at most five
  // tables.
  for (int v = 1; v <= RELTAB.count && v <= kMaxTables; ++v) {
    if (RELTAB.row_count[v] != -1) continue;
    const int first = RELTAB.first_col[v], n = RELTAB.col_count[v];
    if (first < 1 || n < 1 || first + n - 1 > ATTTAB.count) continue;
    const std::string who = "view " + chkname(RELTAB.name[v]);
    std::vector<int> tables;
    for (const VwImg& x : vwimg(img, r, 0)) {
      const ViewDefRow row = x.def();
      // Rows of other views and rows naming a missing table both give 0 and are not counted.
      // Several columns from one table add it to the list once.
      const int t = core::streq(row.view, RELTAB.name[v], 8) ? table_no(row.table) : 0;
      if (t != 0 && std::find(tables.begin(), tables.end(), t) == tables.end()) tables.push_back(t);
    }
    if (tables.size() > 5) r.add(who + ": " + num(static_cast<int64_t>(tables.size())) + " tables (at most 5)");
    // `word` is where the next column should start, counted from 1; `varying` counts the VARTEXT
    // columns.
    int word = 1, varying = 0;
    bool known = true;
    for (int k = first; k < first + n; ++k) {
      int src = 0;
      for (const VwImg& x : vwimg(img, r, 0)) {
        const ViewDefRow row = x.def();
        if (!core::streq(row.view, RELTAB.name[v], 8) || !core::streq(row.column, ATTTAB.name[k], 8)) continue;
        const int t = table_no(row.table);
        // A row whose table is missing or lacks the column leaves src at 0, and the search goes on
        // to the next row for the same column.
        src = t != 0 ? column_of(t, row.column) : 0;
        if (src != 0) break;
      }
      if (src == 0) {
        // Without a source the column's width is unknown, so the start of each later column is
        // too. Position and row length checks stay off for the rest of this view, while type and
        // length are still compared.
        known = false;  // reported above
        continue;
      }
      if (ATTTAB.type[k] != ATTTAB.type[src] || ATTTAB.length[k] != ATTTAB.length[src])
        r.add(who + ": the column " + chkname(ATTTAB.name[k]) + " differs in type or length from its table's");
      if (known && ATTTAB.word_pos[k] != word)
        r.add(who + ": the column " + chkname(ATTTAB.name[k]) + " is at word " + num(ATTTAB.word_pos[k]) +
              " instead of " + num(word));
      // Advances by the source's width: columns of 1, 2 and 4 words should start at words 1, 2 and
      // 4, leaving `word` at 8. A wrong length in the view's own column thus does not shift the
      // places expected after it.
      word += lenatt(src);
      // The type may be stored with a minus sign, so both signs count as VARTEXT.
      if (ATTTAB.type[src] == values::kVarText || ATTTAB.type[src] == -values::kVarText) ++varying;
    }
    // Without VARTEXT this is the sum of the widths: `word` at 8 gives 7. With two VARTEXT columns
    // it is kMaxRowWords + 2, whatever the other columns take.
    const int want = varying > 0 ? kMaxRowWords + varying : word - 1;
    if (known && RELTAB.row_len[v] != want)
      r.add(who + ": the row length word is " + num(RELTAB.row_len[v]) + " instead of " + num(want));
  }

  // Condition rows.
  std::map<int, int> lines;  // view -> condition rows so far
  for (const VwImg& x : vwimg(img, r, 1)) {
    const ViewCondRow row = x.cond();
    const std::string at = "view-condition row " + num(x.address);
    if (x.words < kViewCondWords) r.add(at + ": " + num(x.words) + " words instead of " + num(kViewCondWords));
    const int v = view_no(row.view);
    if (v == 0) {
      r.add(at + ": the view " + chkname(row.view) + " does not exist");
      continue;
    }
    const std::string who = "view " + chkname(RELTAB.name[v]) + ", " + at;
    const int line = ++lines[v];
    const int32_t connector = row.connector, op = row.op;
    if (line == 1 && connector != 0) r.add(who + ": the first line has the connector " + num(connector));
    if (connector < 0 || connector > 4) r.add(who + ": connector " + num(connector) + " is not 0..4");
    if (op < 1 || op > 9) r.add(who + ": operator " + num(op) + " is not 1..9");
    if (column_of(v, row.column) == 0) r.add(who + ": the view has no column " + chkname(row.column));
    // Testing for exactly 11 gives one problem line per view, however many condition rows follow.
    if (line == 11) r.add("view " + chkname(RELTAB.name[v]) + ": more than 10 condition lines");
  }
}

}  // namespace storage
