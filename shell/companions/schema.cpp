// schema: --schema NAME.  Prints the definition of a database as plain
// text: every table (the hidden system tables only with --all) with its row
// count and its columns in order, each with its type (TEXT with its length),
// its key flag and, for a computed column, its result type and expression;
// then the rules with their lines.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "expr/store/compcols.h"
#include "expr/eval/expval.h"
#include "shell/companions/companion.h"
#include "shell/globals.h"
#include "storage/catalog/catalog.h"
#include "storage/check/dbchk.h"
#include "storage/files/dbstate.h"
#include "core/le.h"
#include "core/text.h"
#include "values/types.h"

namespace shell {

// Gives the word for a type number, for the listing here and for the refusals of load. TYPNAM
// starts at 0 while types start at 1; a number outside 1 to 8 never reaches the table, so 9 comes
// out as "type 9".
std::string type_name(int type) {
  if (type < 1 || type > 8) return "type " + std::to_string(type);
  return storage::chkname(core::TYPNAM[type - 1]);
}

namespace {

// "NAME      " padded to `w` characters.
std::string padded(const std::string& s, size_t w) { return s.size() >= w ? s + " " : s + std::string(w - s.size(), ' '); }

// Puts one column on one line. The sign of the stored type only says whether the column is
// computed, so its absolute value names the type. A root above 0 means a key with its index, -1 a
// key whose index is still to be built, and 0 no key.
void column_line(int table, int c, std::FILE* out) {
  const storage::AttTab& A = storage::ATTTAB;
  int type = std::abs(static_cast<int>(A.type[c]));
  std::string t = type_name(type);
  if (type == values::kText) t.append(" ").append(std::to_string(A.length[c]));
  std::string line = "  ";
  line.append(padded(storage::chkname(A.name[c]), 10)).append(padded(t, 14));
  if (A.root[c] > 0) line += "key";
  else if (A.root[c] == -1) line += "key (index not built yet)";
  if (A.type[c] < 0) {
    if (A.root[c] != 0) line.append(", ");
    line.append("computed: ").append(exptext(table, c));
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  // The line is kept in code page 437 until here: one byte per character keeps the padded columns
  // aligned, which UTF-8 would not.
  std::fprintf(out, "%s\n", utf8(line).c_str());
}

// The operator of a rule line as text: its symbol, with "A" when it
// compares with another column; the word operators by their keywords.
std::string op_text(int32_t op) {
  // Codes 3 to 8 index this table from 0, and 13 to 18 run through it again for comparisons with a
  // column: 6 gives >=, and 16 gives >=A.
  static const char* const kSymbols[6] = {"=", "<>", ">", ">=", "<", "<="};
  if (op >= 3 && op <= 8) return kSymbols[op - 3];
  if (op >= 13 && op <= 18) return std::string(kSymbols[op - 13]) + "A";
  const int words[] = {0, 37, 38, 0, 0, 0, 0, 0, 0, 39, 136};
  if (op >= 1 && op <= 10 && words[op] != 0) return storage::chkname(core::keyword(words[op]));
  return "operator " + std::to_string(op);
}

std::string connector_text(int32_t code) {
  static const char* const kWords[4] = {"and", "or", "and not", "or not"};
  return code >= 0 && code <= 3 ? kWords[code] : "connector " + std::to_string(code);
}

std::string quoted(const char* text, int n) {
  std::string q(1, '"');
  q.append(core::trimmed(text, n)).push_back('"');
  return q;
}

// Each rule: its number and message, the tables it applies to, then its
// lines in order.
void rules(const storage::DbImage& img, std::FILE* out) {
  if (storage::rultno() == 0) return;
  // The row walk of the check, its problems left to --check.
  storage::ChkRpt walk;
  // cmpcat has already read the catalog for schema, but walk is a report of its own and is marked
  // so before chkrow. Problems found in this walk stay in it and do not reach the count that
  // schema reports.
  walk.catalog_read = true;
  storage::chkrow(img, walk);
  std::vector<storage::RulImg> rows = storage::rulimg(img, walk);
  if (rows.empty()) return;
  std::fprintf(out, "\nRules\n");
  size_t i = 0;
  while (i < rows.size()) {
    const int32_t n = rows[i].number;
    std::vector<std::string> lines, tables;
    std::string message;
    bool first = true;
    // Takes a run of rows with one rule number, so the rows of a rule must lie together; a rule
    // whose rows were split would be printed twice.
    for (; i < rows.size() && rows[i].number == n; ++i) {
      const storage::RulImg& x = rows[i];
      // A negative connector marks a row that is no condition: its value holds the message and its
      // table is one the rule applies to. Such rows may repeat, adding a table each; the last
      // message stands.
      if (x.connector < 0) {
        message = quoted(x.value, 40);
        tables.push_back(storage::chkname(x.table));
        continue;
      }
      lines.push_back(rulline(x, first));
      first = false;
    }
    std::string head = "  Rule " + std::to_string(n) + " " + (message.empty() ? "(no message row)" : message);
    if (!tables.empty()) {
      head += " on ";
      for (size_t k = 0; k < tables.size(); ++k) head += (k ? ", " : "") + tables[k];
    }
    std::fprintf(out, "%s\n", utf8(head).c_str());
    for (const std::string& l : lines) std::fprintf(out, "    %s\n", utf8(l).c_str());
  }
}

// Each view: its tables, each column with the tables that provide it,
// then its conditions in order.
void views(const storage::DbImage& img, std::FILE* out) {
  if (storage::vwdefno() == 0) return;
  storage::ChkRpt walk;
  walk.catalog_read = true;
  storage::chkrow(img, walk);
  // The last argument picks the kind of row: 0 for the columns of views, read with def(), and 1
  // for their conditions, read with cond().
  std::vector<storage::VwImg> defs = storage::vwimg(img, walk, 0);
  std::vector<storage::VwImg> conds = storage::vwimg(img, walk, 1);
  const storage::RelTab& R = storage::RELTAB;
  bool any = false;
  for (int v = 1; v <= R.count; ++v) {
    if (R.row_count[v] != -1) continue;
    if (!any) std::fprintf(out, "\nViews\n");
    any = true;
    const std::string name = storage::chkname(R.name[v]);
    std::vector<std::string> tables, columns;
    std::vector<std::vector<std::string>> from;
    // defs holds the rows of all views, so those of other views are skipped. columns and from grow
    // together, entry by entry. Rows T1 A, T2 A and T1 B give the tables T1, T2, column A from T1,
    // T2 and column B from T1.
    for (const auto& stored : defs) {
      const storage::ViewDefRow x = stored.def();
      if (storage::chkname(x.view) != name) continue;
      const std::string t = storage::chkname(x.table), c = storage::chkname(x.column);
      if (std::find(tables.begin(), tables.end(), t) == tables.end()) tables.push_back(t);
      auto at = std::find(columns.begin(), columns.end(), c);
      if (at == columns.end()) {
        columns.push_back(c);
        from.push_back({t});
      } else {
        from[static_cast<size_t>(at - columns.begin())].push_back(t);
      }
    }
    std::string head = "  View " + name + " over ";
    for (size_t k = 0; k < tables.size(); ++k) head += (k ? ", " : "") + tables[k];
    std::fprintf(out, "%s\n", utf8(head).c_str());
    for (size_t k = 0; k < columns.size(); ++k) {
      std::string l = columns[k] + " from ";
      for (size_t j = 0; j < from[k].size(); ++j) l += (j ? ", " : "") + from[k][j];
      std::fprintf(out, "    %s\n", utf8(l).c_str());
    }
    bool first = true;
    for (const auto& stored : conds) {
      const storage::ViewCondRow x = stored.cond();
      if (storage::chkname(x.view) != name) continue;
      const int32_t op = x.op;
      std::string l = first ? "where " : connector_text(x.connector) + " ";
      first = false;
      l += storage::chkname(x.column) + " " + op_text(op);
      if (op >= 3 && op <= 9) {
        l += ' ';
        l += quoted(x.value, storage::kViewValueLen);
      }
      std::fprintf(out, "    %s\n", utf8(l).c_str());
    }
  }
}

}  // namespace

// Builds one condition of a rule; the first one shown drops its connector, having nothing before
// it to join. Codes 13 to 18 compare with a column, written as table.column; 3 to 9 take a
// constant, written in quotes; the rest stand without an operand.
std::string rulline(const storage::RulImg& x, bool first) {
  std::string l = first ? "" : connector_text(x.connector) + " ";
  l += storage::chkname(x.column) + " in " +
       (core::lenb(x.table, 8) == 0 ? std::string("every table") : storage::chkname(x.table)) + " " +
       op_text(x.op);
  if (x.op >= 13 && x.op <= 18) {
    l += ' ';
    l += storage::chkname(x.cmp_table);
    l += '.';
    l += storage::chkname(x.cmp_column);
  } else if (x.op >= 3 && x.op <= 9) {
    l += ' ';
    l += quoted(x.value, 40);
  }
  return l;
}

// expget loads the expression of the column and expprt then turns the loaded one into text, so
// their order matters. Failures come back as text in parentheses. loaded, when given, tells only
// whether the load worked: it stays true if the printing fails.
std::string exptext(int t, int c, bool* loaded) {
  int status = 0;
  if (loaded != nullptr) *loaded = false;
  expr::expget(1, storage::ATTTAB.name[c], storage::RELTAB.name[t], status);
  if (status != 0) return "(its expression cannot be loaded)";
  if (loaded != nullptr) *loaded = true;
  char text[512];
  int len = static_cast<int>(sizeof text);
  expr::expprt(text, len, status);
  if (status != 0 || len < 0) return "(its expression cannot be shown)";
  return std::string(text, static_cast<size_t>(len));
}

int schema(const std::string& name, bool all, std::FILE* out, std::FILE* err) {
  storage::DbImage img;
  if (!cmpopen(name, img, err)) return 2;
  storage::ChkRpt r;
  // The files stay open (for reading) while the expressions are loaded.
  if (!cmpcat(name, img, r, err)) return 2;
  const storage::RelTab& R = storage::RELTAB;
  std::fprintf(out, "Database %s\n", utf8(storage::chkname(storage::DBSTATE.name)).c_str());
  for (int t = 1; t <= R.count; ++t) {
    bool hidden = hidden_table(R.name[t]);
    if (hidden && !all) continue;
    std::string head = (R.row_count[t] == -1 ? "View " : "Table ") + storage::chkname(R.name[t]);
    if (R.row_count[t] != -1)
      head += ", " + std::to_string(R.row_count[t]) + (R.row_count[t] == 1 ? " row" : " rows");
    if (hidden) head += " (system table)";
    std::fprintf(out, "\n%s\n", utf8(head).c_str());
    int fc = R.first_col[t], n = R.col_count[t];
    // Damaged column bounds could index past ATTTAB, so such a table gets its heading only.
    if (n < 1 || fc < 1 || fc + n - 1 > storage::ATTTAB.count) continue;
    for (int c = fc; c < fc + n; ++c) column_line(t, c, out);
  }
  // Both walk the rows through img, so they run before dbchk_close.
  rules(img, out);
  views(img, out);
  storage::dbchk_close();
  if (!cmpread(name, img, err)) return 2;
  if (r.problem_count > 0)
    std::fprintf(err, "qddefine: the catalog of %s has problems; qddefine --check %s lists them\n", name.c_str(),
                 name.c_str());
  return 0;
}

}  // namespace shell
