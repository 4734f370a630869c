// chkcmp: the expression table COMPCOLS against the catalog.  Its columns
// must have the fixed layout; each live row must name a table of the
// catalog and a computed column of it (a row with a blank table name is
// kept for the next table that saves a column of that name) and a result
// type; every computed column must have exactly one row.  What the rows
// hold (tokens, references, source text) is checked by the expression
// routines (chkexp hook).
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/chrtab.h"
#include "core/le.h"
#include "storage/catalog/catalog.h"
#include "storage/check/dbchk.h"
#include "storage/systables/sysrows.h"
#include "values/types.h"

namespace storage {

namespace {

std::string num(int64_t n) { return std::to_string(n); }

bool blank8(const char* n) {
  for (int i = 0; i < 8; ++i)
    if (n[i] != ' ' && n[i] != '\0') return false;
  return true;
}

// Column `name` among table t's columns (0 = none).
int column_of(int t, const char* name) {
  int fc = RELTAB.first_col[t], n = RELTAB.col_count[t];
  if (n < 1 || fc < 1 || fc + n - 1 > ATTTAB.count) return 0;
  int k = 0;
  ifind(ATTTAB.name + fc, n, name, 8, k);
  return k == 0 ? 0 : fc + k - 1;
}

ChkExp g_chkexp = nullptr;

}  // namespace

void set_chkexp(ChkExp hook) { g_chkexp = hook; }

int compcols_table() {
  for (int t = 1; t <= RELTAB.count; ++t)
    if (core::streq(RELTAB.name[t], kCompColsName, 8)) return t;
  return 0;
}

void chkcmp(const DbImage& img, ChkRpt& r) {
  if (!r.catalog_read) return;
  int tc = compcols_table();
  // Rows found per computed column.
  std::vector<int> rows(static_cast<size_t>(ATTTAB.count) + 1, 0);
  std::vector<const LiveRow*> row_of(static_cast<size_t>(ATTTAB.count) + 1, nullptr);
  bool usable = tc != 0;
  if (tc != 0) {
    int fc = RELTAB.first_col[tc], n = RELTAB.col_count[tc];
    bool layout = n == 6 && fc >= 1 && fc + 5 <= ATTTAB.count;
    for (int i = 0; layout && i < 6; ++i) {
      int c = fc + i;
      const SysField& f = kCompColsCols[i];
      char name[8];
      sysfnm(f, name);
      layout = std::memcmp(ATTTAB.name[c], name, 8) == 0 && ATTTAB.type[c] == f.type &&
               ATTTAB.length[c] == f.length && ATTTAB.word_pos[c] == f.word;
    }
    if (!layout) {
      r.add("COMPCOLS: the columns are not those of the expression table (EXPREL, EXPATT, EXPTYP, EXPPOL, EXPTBL, "
            "EXPALG)");
      usable = false;
    }
  }
  std::vector<std::pair<std::string, const LiveRow*>> blank_rows;  // rows kept for a later table
  if (usable) {
    for (const LiveRow& lr : r.live[static_cast<size_t>(tc)]) {
      std::string at = "COMPCOLS: row " + num(lr.address);
      if (lr.words < kCompColsFixedWords) continue;  // reported by the chain walk
      const CompColsHead head = ccget(img.bytes(2, lr.data, 2 * lr.words), 2 * lr.words);
      const char* rel = head.table;
      const char* att = head.column;
      int32_t type = head.type;
      if (type < 1 || type > 8) r.add(at + " gives the result type " + num(type) + " (1..8)");
      if (blank8(att)) {
        r.add(at + " names no column");
        continue;
      }
      if (blank8(rel)) {
        blank_rows.emplace_back(std::string(att, 8), &lr);
        continue;
      }
      int t = 0;
      ifind(RELTAB.name + 1, RELTAB.count, rel, 8, t);
      if (t == 0) {
        r.add(at + " names the table " + chkname(rel) + ", which does not exist");
        continue;
      }
      int c = column_of(t, att);
      if (c == 0) {
        r.add(at + " names the column " + chkname(att) + ", which table " + chkname(RELTAB.name[t]) +
              " does not have");
        continue;
      }
      if (ATTTAB.type[c] >= 0) {
        r.add(at + " names the column " + chkname(RELTAB.name[t]) + "." + chkname(att) +
              ", which is not a computed column");
        continue;
      }
      ++rows[static_cast<size_t>(c)];
      row_of[static_cast<size_t>(c)] = &lr;
    }
  }
  for (int t = 1; t <= RELTAB.count; ++t) {
    int fc = RELTAB.first_col[t], n = RELTAB.col_count[t];
    if (n < 1 || fc < 1 || fc + n - 1 > ATTTAB.count) continue;
    for (int c = fc; c < fc + n; ++c) {
      if (ATTTAB.type[c] >= 0) continue;
      int k = rows[static_cast<size_t>(c)];
      const LiveRow* row = row_of[static_cast<size_t>(c)];
      // With no row of its own, a row with a blank table name is the one
      // the expression is loaded from.
      if (k == 0)
        for (const auto& [name, lr] : blank_rows)
          if (core::streq(name.data(), ATTTAB.name[c], 8)) {
            k = 1;
            row = lr;
            break;
          }
      std::string who = "table " + chkname(RELTAB.name[t]) + ", column " + chkname(ATTTAB.name[c]);
      if (k == 0) r.add(who + ": a computed column without its row in COMPCOLS");
      else if (k > 1) r.add(who + ": " + num(k) + " rows in COMPCOLS (one expected)");
      else if (g_chkexp != nullptr && row != nullptr) {
        std::string why = g_chkexp(t, c, img.bytes(2, row->data, 2 * row->words), 2 * row->words);
        if (!why.empty()) r.add(who + ": " + why);
      }
    }
  }
}

}  // namespace storage
