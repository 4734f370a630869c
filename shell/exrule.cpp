// exrule: rules and views as SQL, in both dialects.
//
// A rule holds for a row of table T when its lines that apply to T (a line
// naming T, or naming no table when T has the column), joined left to right
// by their connectors without precedence, are true.  Comparisons with a
// value compare the row's column with the value converted to the column's
// type; contains finds the value in the text with letters compared as the
// program compares names (by collation weight); exists and fails test for a
// value.  A compare-with-column line compares with another column of the
// same row, or, naming another table, is true when some row of that table
// has a value for which the comparison holds.  A null makes every
// comparison but exists and fails false, so each line is written to give
// true or false, never SQL's unknown.
//
// View conditions are such lines over the view's columns; the view joins its
// tables on the columns they share.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "shell/companion.h"
#include "shell/export.h"
#include "storage/catalog.h"
#include "storage/dbchk.h"
#include "core/le.h"
#include "core/text.h"
#include "core/chrtab.h"
#include "values/convert.h"
#include "values/types.h"

namespace shell {

namespace {

constexpr int kS = 0;
constexpr int kP = 1;

std::string name8(const char* n) { return utf8(storage::chkname(n)); }

// Texts with their letters as the program compares names: each character
// replaced by its collation weight.
std::string fold(int d, const std::string& x) {
  const uint8_t* w = ui::weights();
  if (d == kP) {
    std::string from, to;
    for (int c = 32; c < 256; ++c) {
      if (c == 127 || w[c] == c || w[c] < 32 || w[c] == 127) continue;
      from += chr_utf8(static_cast<uint8_t>(c));
      to += chr_utf8(w[c]);
    }
    return from.empty() ? x : "translate(" + x + ", " + sqlstr(from) + ", " + sqlstr(to) + ")";
  }
  bool ascii_upper = true;
  for (int c = 'a'; c <= 'z'; ++c) ascii_upper = ascii_upper && w[c] == c - 32;
  std::string r = ascii_upper ? "upper(" + x + ")" : x;
  for (int c = 32; c < 256; ++c) {
    if (c == 127 || w[c] == c || w[c] < 32 || w[c] == 127) continue;
    if (ascii_upper && c >= 'a' && c <= 'z') continue;
    r = "replace(" + r + ", " + sqlstr(chr_utf8(static_cast<uint8_t>(c))) + ", " + sqlstr(chr_utf8(w[c])) + ")";
  }
  return r;
}

const char* const kOps[6] = {"=", "<>", ">", ">=", "<", "<="};

// The literal of a value of `type` in dialect d.
std::string literal(int d, int type, const XVal& v) {
  if (v.kind == XVal::kNull) return "NULL";
  if (d == kS) return sqllit(v);
  switch (type) {
    case values::kReal: return "CAST(" + sqllit(v) + " AS real)";
    case values::kDouble: return "CAST(" + sqllit(v) + " AS double precision)";
    case values::kCurrency: return pgvalue(type, v);
    case values::kDate: return "DATE " + sqlstr(pgvalue(type, v));
    case values::kTime: return "TIME " + sqlstr(pgvalue(type, v));
    default: return sqllit(v);
  }
}

// One line comparing the row's column `q` (of `type`) by operator `op`
// with `value`; false with `why` when it has no exact form.
bool value_line(int d, int op, const std::string& q, int type, const char* value, std::string& out,
                std::string& why) {
  if (op == 1) {
    out = q + " IS NOT NULL";
    return true;
  }
  if (op == 2) {
    out = q + " IS NULL";
    return true;
  }
  if (op < 3 || op > 9) {
    why = "its operator " + std::to_string(op) + " has no meaning the rules define";
    return false;
  }
  const int n = values::lenb(value, 40);
  XVal v;
  if (values::is_text_type(type)) {
    v.kind = XVal::kText;
    v.s = utf8(std::string(value, static_cast<size_t>(n)));
  } else {
    uint8_t bytes[16] = {};
    if (n == 0 || values::attmov(value, n, type, bytes) != 0) {
      why = "its value \"" + utf8(std::string(value, static_cast<size_t>(n))) + "\" is not a value of the column's type";
      return false;
    }
    v = exbytes(type, bytes);
  }
  const std::string lit = literal(d, type, v);
  if (op == 9) {
    if (!values::is_text_type(type)) {
      why = "contains applies to texts only";
      return false;
    }
    out = "(" + q + " IS NOT NULL AND " + (d == kS ? "instr(" : "strpos(") + fold(d, q) + ", " + fold(d, lit) + ") > 0)";
    return true;
  }
  out = "(" + q + " IS NOT NULL AND " + q + " " + kOps[op - 3] + " " + lit + ")";
  return true;
}

std::string connect(int code, const std::string& acc, const std::string& line) {
  static const char* const kWords[4] = {" AND ", " OR ", " AND NOT ", " OR NOT "};
  return "(" + acc + kWords[code] + "(" + line + "))";
}

// Catalog number of the table or view named `n` (8 characters), 0 none.
int table_no(const char* n) {
  int t = 0;
  storage::ifind(storage::RELTAB.name + 1, storage::RELTAB.count, n, 8, t);
  return t;
}

// Column catalog number of `col` in table t, 0 none.
int column_no(int t, const char* col) {
  int c = 0;
  const int fc = storage::RELTAB.first_col[t];
  storage::ifind(storage::ATTTAB.name + fc, storage::RELTAB.col_count[t], col, 8, c);
  return c == 0 ? 0 : fc + c - 1;
}

int coltype(int c) { return std::abs(static_cast<int>(storage::ATTTAB.type[c])); }

// The rule's lines as they apply to table t, as SQL over the row prefix
// `row` ("NEW." in triggers, "" in a CHECK); false with `why`.
bool rule_sql(int d, const std::vector<storage::RulImg>& lines, int t, const std::string& row, std::string& out,
              bool& lookup, std::string& why) {
  std::string acc;
  bool any = false;
  for (const storage::RulImg& x : lines) {
    const bool blank = values::lenb(x.table, 8) == 0;
    if (!blank && table_no(x.table) != t) continue;
    const int c = column_no(t, x.column);
    if (c == 0) {
      if (blank) continue;
      why = "it names a column its table does not have";
      return false;
    }
    const std::string q = row + sqlid(name8(storage::ATTTAB.name[c]));
    std::string l;
    if (x.op >= 13 && x.op <= 18) {
      const int ct = values::lenb(x.cmp_table, 8) == 0 ? t : table_no(x.cmp_table);
      const int cc = ct == 0 ? 0 : column_no(ct, x.cmp_column);
      if (cc == 0 || storage::RELTAB.row_count[ct] == -1) {
        why = "it compares with a column that does not exist";
        return false;
      }
      const int a = coltype(c), b = coltype(cc);
      if (a != b && !(values::is_text_type(a) && values::is_text_type(b))) {
        why = "it compares columns of different types";
        return false;
      }
      const char* op = kOps[x.op - 13];
      if (ct == t) {
        const std::string p = row + sqlid(name8(storage::ATTTAB.name[cc]));
        l = "(" + q + " IS NOT NULL AND " + p + " IS NOT NULL AND " + q + " " + op + " " + p + ")";
      } else {
        const std::string other = sqlid(name8(storage::RELTAB.name[ct]));
        const std::string p = other + "." + sqlid(name8(storage::ATTTAB.name[cc]));
        l = "EXISTS (SELECT 1 FROM " + other + " WHERE " + p + " IS NOT NULL AND " + q + " " + op + " " + p + ")";
        lookup = true;
      }
    } else if (!value_line(d, x.op, q, coltype(c), x.value, l, why)) {
      return false;
    }
    if (any && (x.connector < 0 || x.connector > 3)) {
      why = "its connector " + std::to_string(x.connector) + " is none the rules know";
      return false;
    }
    acc = any ? connect(x.connector, acc, l) : "(" + l + ")";
    any = true;
  }
  out = acc;
  if (!any) why = "no line of it applies to the table";
  return any;
}

std::string rule_text(const std::vector<storage::RulImg>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) text += (i ? "; " : "") + utf8(rulline(lines[i], i == 0));
  return text;
}

}  // namespace

void exrule(XModel& m) {
  if (storage::rultno() == 0) return;
  std::vector<storage::RulImg> rows = storage::rulimg(m.img, m.chk);
  size_t i = 0;
  while (i < rows.size()) {
    const int32_t number = rows[i].number;
    std::vector<storage::RulImg> lines;
    std::vector<int> tables;
    std::string message;
    for (; i < rows.size() && rows[i].number == number; ++i) {
      const storage::RulImg& x = rows[i];
      if (x.connector >= 0) {
        lines.push_back(x);
        continue;
      }
      message = utf8(values::trimmed(x.value, 40));
      const int t = table_no(x.table);
      if (t != 0 && std::find(tables.begin(), tables.end(), t) == tables.end()) tables.push_back(t);
    }
    for (int t : tables) {
      if (storage::RELTAB.row_count[t] == -1 || hidden_table(storage::RELTAB.name[t])) continue;
      XRule r;
      r.number = number;
      r.message = message;
      r.text = rule_text(lines);
      r.table = name8(storage::RELTAB.name[t]);
      r.single = tables.size() == 1;
      for (int d : {kS, kP}) {
        std::string why;
        bool lookup = false;
        if (rule_sql(d, lines, t, "NEW.", r.cond[d].sql, lookup, why)) {
          rule_sql(d, lines, t, "", r.check[d].sql, lookup, why);
          r.lookup = lookup;
        } else {
          r.cond[d].why = r.check[d].why = why;
        }
      }
      if (r.cond[kS].sql.empty())
        m.notes.push_back("rule " + std::to_string(number) + " on " + r.table + " is exported as a comment: " +
                          r.cond[kS].why);
      m.rules.push_back(std::move(r));
    }
  }
}

void exview(XModel& m) {
  if (storage::vwdefno() == 0) return;
  std::vector<storage::VwImg> defs = storage::vwimg(m.img, m.chk, 0);
  std::vector<storage::VwImg> conds = storage::vwimg(m.img, m.chk, 1);
  const storage::RelTab& R = storage::RELTAB;
  for (int v = 1; v <= R.count; ++v) {
    if (R.row_count[v] != -1) continue;
    XView x;
    x.name = name8(R.name[v]);
    // The view's tables in order, and for each column the tables with it.
    std::vector<int> tables;
    std::vector<std::vector<int>> from(static_cast<size_t>(R.col_count[v]));
    const int fc = R.first_col[v];
    for (const storage::VwImg& r : defs) {
      if (std::memcmp(r.text(0), R.name[v], 8) != 0) continue;
      const int t = table_no(r.text(16));
      if (t == 0 || R.row_count[t] == -1 || column_no(t, r.text(8)) == 0) continue;
      int k = 0;
      storage::ifind(storage::ATTTAB.name + fc, R.col_count[v], r.text(8), 8, k);
      if (k == 0) continue;
      if (std::find(tables.begin(), tables.end(), t) == tables.end()) tables.push_back(t);
      auto& f = from[static_cast<size_t>(k - 1)];
      if (std::find(f.begin(), f.end(), t) == f.end()) f.push_back(t);
    }
    auto ref = [&](int t, int c) {
      return sqlid(name8(R.name[t])) + "." + sqlid(name8(storage::ATTTAB.name[column_no(t, storage::ATTTAB.name[c])]));
    };
    std::string cols, links;
    for (int k = 0; k < R.col_count[v]; ++k) {
      const auto& f = from[static_cast<size_t>(k)];
      const int c = fc + k;
      if (f.empty()) {
        x.why = "its column " + name8(storage::ATTTAB.name[c]) + " has no table";
        break;
      }
      cols += (k ? ", " : "") + ref(f[0], c) + " AS " + sqlid(name8(storage::ATTTAB.name[c]));
      for (size_t j = 1; j < f.size(); ++j) links += (links.empty() ? "" : " AND ") + ref(f[j - 1], c) + " = " + ref(f[j], c);
    }
    std::string list;
    for (size_t j = 0; j < tables.size(); ++j) list += (j ? ", " : "") + sqlid(name8(R.name[tables[j]]));
    for (int d : {kS, kP}) {
      if (!x.why.empty()) break;
      std::string where, why;
      bool any = false;
      for (const storage::VwImg& r : conds) {
        if (std::memcmp(r.text(0), R.name[v], 8) != 0) continue;
        int k = 0;
        storage::ifind(storage::ATTTAB.name + fc, R.col_count[v], r.text(12), 8, k);
        if (k == 0 || from[static_cast<size_t>(k - 1)].empty()) continue;
        const int c = fc + k - 1;
        const int32_t connector = values::get32(r.b + 8), op = values::get32(r.b + 20);
        std::string l;
        if (!value_line(d, op, ref(from[static_cast<size_t>(k - 1)][0], c), coltype(c), r.text(24), l, why)) break;
        if (any && (connector < 0 || connector > 3)) {
          why = "its connector " + std::to_string(connector) + " is none the conditions know";
          break;
        }
        where = any ? connect(connector, where, l) : "(" + l + ")";
        any = true;
      }
      if (!why.empty()) {
        x.why = "a condition of it has no exact SQL form: " + why;
        break;
      }
      std::string w = links;
      if (any) w += (w.empty() ? "" : " AND ") + where;
      x.select[d] = "SELECT " + cols + " FROM " + list + (w.empty() ? "" : " WHERE " + w);
    }
    if (!x.why.empty()) {
      x.select[kS].clear();
      x.select[kP].clear();
      m.notes.push_back("view " + x.name + " is exported as a comment: " + x.why);
    }
    m.views.push_back(std::move(x));
  }
}

}  // namespace shell
