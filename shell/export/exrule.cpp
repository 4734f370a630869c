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
#include <map>
#include <cstring>
#include <string>
#include <vector>

#include "shell/companions/companion.h"
#include "shell/export/export.h"
#include "storage/catalog/catalog.h"
#include "storage/check/dbchk.h"
#include "core/le.h"
#include "core/text.h"
#include "core/chrtab.h"
#include "host/terminal/cp437.h"
#include "storage/systables/rulapl.h"
#include "values/convert.h"
#include "values/types.h"

namespace shell {

namespace {

constexpr int kS = 0;
constexpr int kP = 1;

std::string name8(const char* n) { return utf8(storage::chkname(n)); }

size_t code_points(const std::string& u) {
  size_t n = 0;
  for (char ch : u) n += (static_cast<uint8_t>(ch) & 0xC0) != 0x80;
  return n;
}

// The weight characters a key
// puts for it: weights below 128 as themselves; the others as private-use
// characters U+E000 + weight when the key must sort (`order`), whose UTF-8
// bytes sort as the weights do and above every ASCII character.
std::string weight_chars(uint8_t c, bool order) {
  uint8_t w[2];
  const int n = core::chrexp(c, w);
  std::string out;
  for (int k = 0; k < n; ++k) {
    const uint8_t x = core::weights()[w[k]];
    if (x < 128) out += static_cast<char>(x);
    else if (order) out += host::utf8_encode(0xE000 + x);
    else out += chr_utf8(x);
  }
  return out;
}

// The SQL key of text `x` that compares as the program compares texts (by
// collation weight, letters folded as names are): equal keys for equal
// texts and, with `order`, keys that sort in the collation order.
std::string key(int d, const std::string& x, bool order) {
  std::string r = x;
  std::string from, to;
  bool ascii_upper = true;
  for (int c = 'a'; c <= 'z'; ++c) ascii_upper = ascii_upper && weight_chars(static_cast<uint8_t>(c), order) == std::string(1, static_cast<char>(c - 32));
  if (d == kS && ascii_upper) r = "upper(" + r + ")";
  std::vector<std::pair<std::string, std::string>> multi;
  for (int c = 32; c < 256; ++c) {
    if (c == 127) continue;
    const std::string u = chr_utf8(static_cast<uint8_t>(c)), w = weight_chars(static_cast<uint8_t>(c), order);
    if (u == w || (d == kS && ascii_upper && c >= 'a' && c <= 'z')) continue;
    if (d == kP && code_points(w) == 1) {
      from += u;
      to += w;
    } else {
      multi.emplace_back(u, w);
    }
  }
  if (!from.empty()) r = "translate(" + r + ", " + sqlstr(from) + ", " + sqlstr(to) + ")";
  for (const auto& [u, w] : multi) r = "replace(" + r + ", " + sqlstr(u) + ", " + sqlstr(w) + ")";
  if (d == kP) r += " COLLATE \"C\"";
  return r;
}

// The key of a text value, computed here.
std::string key_of(const std::string& cp437, bool order) {
  std::string k;
  for (char ch : cp437) k += weight_chars(static_cast<uint8_t>(ch), order);
  return k;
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

// Whether column `q` of `type` has a value: not null, and a text not empty.
std::string has_value(const std::string& q, int type) {
  return values::is_text_type(type) ? "(" + q + " IS NOT NULL AND " + q + " <> '')" : q + " IS NOT NULL";
}

// `q` OP `p` for two values of `type`, both known to be there.
std::string compare(int d, const std::string& q, int op, const std::string& p, int type) {
  if (!values::is_text_type(type)) return q + " " + kOps[op - 3] + " " + p;
  const bool order = op >= 5;
  return key(d, q, order) + " " + kOps[op - 3] + " " + key(d, p, order);
}

// One line comparing the row's column `q` (of `type`) by operator `op`
// with `value` (a value the rules' conversion took: its Cell).
std::string value_line(int d, int op, const std::string& q, int type, const storage::Cell& value) {
  if (op == 1) return has_value(q, type);
  if (op == 2) return "NOT " + has_value(q, type);
  if (values::is_text_type(type)) {
    const bool order = op >= 5 && op <= 8;
    const std::string lit = sqlstr(key_of(value.bytes, order)) + (d == kP ? " COLLATE \"C\"" : "");
    if (op == 9)
      return "(" + has_value(q, type) + " AND " + (d == kS ? "instr(" : "strpos(") + key(d, q, false) + ", " + lit +
             ") > 0)";
    return "(" + has_value(q, type) + " AND " + key(d, q, order) + " " + kOps[op - 3] + " " + lit + ")";
  }
  const XVal v = exbytes(type, reinterpret_cast<const uint8_t*>(value.bytes.data()));
  return "(" + has_value(q, type) + " AND " + q + " " + kOps[op - 3] + " " + literal(d, type, v) + ")";
}

// A line's value converted as the rules convert it; null when it does not
// convert (or contains on a number), and the line is then left out.
storage::Cell line_value(int op, int type, const char* value) {
  storage::Cell v = storage::txtcel(value, 40, type);
  if (op == 9 && !values::is_text_type(type)) v.null = true;
  if (!v.null && v.bytes.size() < 8 && !values::is_text_type(type)) v.bytes.resize(8, '\0');
  return v;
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

// The lines of rule `def` that apply to table t (as the rules define it:
// lines of other tables, and lines that cannot be used, are left out), as
// SQL over the row prefix `row` ("NEW." in triggers, "" in a CHECK).  False
// when no line applies; `why` is set when a line has no exact SQL form.
bool rule_sql(int d, const storage::RuleDef& def, int t, const std::string& row, std::string& out, bool& lookup,
              std::vector<int>& left_out, std::string& why) {
  std::string acc;
  bool any = false;
  int line_no = 0;
  left_out.clear();
  const char* own = storage::RELTAB.name[t];
  for (const storage::RuleRow& x : def.lines) {
    ++line_no;
    const bool blank = core::lenb(x.table, 8) == 0;
    if (!blank && !core::streq(x.table, own, 8)) continue;
    const int c = column_no(t, x.column);
    if (c == 0 && blank) continue;
    const bool known = (x.op >= 1 && x.op <= 9) || (x.op >= 13 && x.op <= 18);
    bool usable = c != 0 && known && x.connector >= 0 && x.connector <= 3;
    std::string l;
    if (usable) {
      const int type = coltype(c);
      const std::string q = row + sqlid(name8(storage::ATTTAB.name[c]));
      if (x.op >= 13) {
        const bool same = core::lenb(x.cmp_table, 8) == 0 || core::streq(x.cmp_table, own, 8);
        const int ct = same ? t : table_no(x.cmp_table);
        const int cc = ct != 0 && storage::RELTAB.row_count[ct] >= 0 ? column_no(ct, x.cmp_column) : 0;
        if (cc == 0) {
          usable = false;
        } else {
          const int b = coltype(cc);
          if (type != b && !(values::is_text_type(type) && values::is_text_type(b))) {
            why = "line " + std::to_string(line_no) + " compares columns of different types";
            return false;
          }
          if (same) {
            const std::string p = row + sqlid(name8(storage::ATTTAB.name[cc]));
            l = "(" + has_value(q, type) + " AND " + has_value(p, type) + " AND " + compare(d, q, x.op - 10, p, type) +
                ")";
          } else {
            const std::string other = sqlid(name8(storage::RELTAB.name[ct]));
            const std::string p = other + "." + sqlid(name8(storage::ATTTAB.name[cc]));
            l = "EXISTS (SELECT 1 FROM " + other + " WHERE " + has_value(p, type) + " AND " +
                compare(d, q, x.op - 10, p, type) + ")";
            lookup = true;
          }
        }
      } else if (x.op >= 3) {
        const storage::Cell v = line_value(x.op, type, x.value);
        if (v.null) usable = false;
        else l = value_line(d, x.op, q, type, v);
      } else {
        l = value_line(d, x.op, q, type, storage::Cell{});
      }
    }
    if (!usable) {
      left_out.push_back(line_no);
      continue;
    }
    acc = any ? connect(x.connector, acc, l) : "(" + l + ")";
    any = true;
  }
  out = acc;
  return any;
}

}  // namespace

void exrule(XModel& m) {
  if (storage::rultno() == 0) return;
  std::vector<storage::RuleRow> rows;
  // Each rule's lines as --schema lists them, for its comment.
  std::map<int32_t, std::string> texts;
  for (const storage::RulImg& x : storage::rulimg(m.img, m.chk)) {
    if (x.connector >= 0) {
      auto [at, first] = texts.try_emplace(x.number);
      at->second += (first ? "" : "; ") + utf8(rulline(x, first));
    }
    storage::RuleRow r;
    r.number = x.number;
    r.connector = x.connector;
    r.op = x.op;
    std::memcpy(r.column, x.column, 8);
    std::memcpy(r.table, x.table, 8);
    std::memcpy(r.cmp_column, x.cmp_column, 8);
    std::memcpy(r.cmp_table, x.cmp_table, 8);
    std::memcpy(r.value, x.value, 40);
    rows.push_back(r);
  }
  for (const storage::RuleDef& def : storage::rulgrp(rows)) {
    const size_t first = m.rules.size();
    for (const XTable& t : m.tables) {
      XRule r;
      r.number = def.number;
      r.message = utf8(def.message);
      r.text = texts[def.number];
      r.table = t.name;
      std::vector<int> left_out;
      bool applies = false;
      for (int d : {kS, kP}) {
        std::string why;
        bool lookup = false;
        applies = rule_sql(d, def, t.cat, "NEW.", r.cond[d].sql, lookup, left_out, why);
        if (applies) rule_sql(d, def, t.cat, "", r.check[d].sql, lookup, left_out, why);
        r.lookup = lookup;
        if (!why.empty()) {
          r.cond[d].sql.clear();
          r.check[d].sql.clear();
          r.cond[d].why = r.check[d].why = why;
          applies = true;
        }
      }
      if (!applies && left_out.empty()) continue;  // no line concerns the table
      if (r.cond[kS].why.empty() && !applies) r.cond[kS].why = r.cond[kP].why = "none of its lines can be applied";
      if (!left_out.empty()) {
        std::string lines;
        for (size_t k = 0; k < left_out.size(); ++k) {
          lines += k ? ", " : "";
          lines += std::to_string(left_out[k]);
        }
        r.left_out = "line" + std::string(left_out.size() > 1 ? "s " : " ") + lines +
                     " (an operator, connector, column or value that cannot be used)";
      }
      m.rules.push_back(std::move(r));
    }
    const size_t n = m.rules.size() - first;
    for (size_t k = first; k < m.rules.size(); ++k) {
      XRule& r = m.rules[k];
      r.single = n == 1;
      if (r.cond[kS].sql.empty())
        m.notes.push_back("rule " + std::to_string(r.number) + " on " + r.table + " is exported as a comment: " +
                          r.cond[kS].why);
      else if (!r.left_out.empty())
        m.notes.push_back("rule " + std::to_string(r.number) + " on " + r.table + ": " + r.left_out +
                          " left out, as the rules leave it out");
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
    for (const storage::VwImg& stored : defs) {
      const storage::ViewDefRow r = stored.def();
      if (std::memcmp(r.view, R.name[v], 8) != 0) continue;
      const int t = table_no(r.table);
      if (t == 0 || R.row_count[t] == -1 || column_no(t, r.column) == 0) continue;
      int k = 0;
      storage::ifind(storage::ATTTAB.name + fc, R.col_count[v], r.column, 8, k);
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
    bool left_out = false;
    for (int d : {kS, kP}) {
      if (!x.why.empty()) break;
      std::string where;
      bool any = false;
      for (const storage::VwImg& stored : conds) {
        const storage::ViewCondRow r = stored.cond();
        if (std::memcmp(r.view, R.name[v], 8) != 0) continue;
        int k = 0;
        storage::ifind(storage::ATTTAB.name + fc, R.col_count[v], r.column, 8, k);
        if (k == 0 || from[static_cast<size_t>(k - 1)].empty()) continue;
        const int c = fc + k - 1;
        const int32_t connector = r.connector, op = r.op;
        const int type = coltype(c);
        const storage::Cell value = op >= 3 && op <= 9 ? line_value(op, type, r.value) : storage::Cell{};
        const bool usable = (op >= 1 && op <= 9) && (op <= 2 || !value.null) && connector >= 0 && connector <= 3;
        if (!usable) {
          left_out = true;
          continue;
        }
        const std::string l = value_line(d, op, ref(from[static_cast<size_t>(k - 1)][0], c), type, value);
        where = any ? connect(connector, where, l) : "(" + l + ")";
        any = true;
      }
      std::string w = links;
      if (any) w += (w.empty() ? "" : " AND ") + where;
      x.select[d] = "SELECT " + cols + " FROM " + list + (w.empty() ? "" : " WHERE " + w);
    }
    if (!x.why.empty()) {
      x.select[kS].clear();
      x.select[kP].clear();
      m.notes.push_back("view " + x.name + " is not exported: " + x.why);
    } else if (left_out) {
      m.notes.push_back("view " + x.name + ": conditions that cannot be used are left out, as the rules leave such lines out");
    }
    m.views.push_back(std::move(x));
  }
}

}  // namespace shell
