// exmodl: the database as the exports see it.  It is opened for reading
// as by the other companions, checked whole (a damaged database is not
// exported), and described: its tables (not the system tables) with their
// columns, computed columns with their expressions and translations, its
// views and its rules.  Rows stay in the file images and are turned into
// exported values one at a time (exval).
#include <cinttypes>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/le.h"
#include "shell/companions/companion.h"
#include "shell/export/export.h"
#include "shell/companions/wrcomp.h"
#include "storage/catalog/catalog.h"
#include "storage/check/dbchk.h"
#include "storage/rows/rowstore.h"
#include "values/dates.h"
#include "values/types.h"

namespace shell {

namespace {

// The mapping, one row per type code.  CURRENCY is an exact integer count
// of the smallest unit in SQLite (whose own decimals are binary floats, and
// whose text values would neither sort nor add as numbers); PostgreSQL has
// exact decimals.
constexpr SqlType kTypes[8] = {
    {1, "INTEGER", "integer", "the number"},
    {2, "REAL", "real", "the single-precision number"},
    {3, "TEXT", "varchar(%d)", "the text without trailing blanks, UTF-8"},
    {4, "TEXT", "date", "ISO 8601 date YYYY-MM-DD"},
    {5, "TEXT", "time", "HH:MM:SS"},
    {6, "INTEGER", "numeric(16,%d)",
     "SQLite: the amount as a whole number of the smallest unit (cents with 2 decimals); PostgreSQL: the exact amount"},
    {7, "REAL", "double precision", "the number"},
    {8, "TEXT", "text", "the text without trailing blanks, UTF-8"},
};

}  // namespace

const SqlType& sqltype(int type) { return kTypes[type >= 1 && type <= 8 ? type - 1 : 2]; }

std::string sqldecl(Dialect d, int type, int length) {
  const SqlType& t = sqltype(type);
  if (d == Dialect::kSqlite) return t.sqlite;
  char buf[40];
  std::snprintf(buf, sizeof buf, t.postgres, type == values::kText ? length : values::curdec());
  return buf;
}

namespace {

// `text` between two `q` characters, each `q` in it doubled.
std::string enclosed(const std::string& text, char q) {
  std::string r(1, q);
  for (char ch : text) {
    if (ch == q) r += q;
    r += ch;
  }
  return r + q;
}

}  // namespace

std::string sqlid(const std::string& name) { return enclosed(name, '"'); }

std::string sqlstr(const std::string& text) { return enclosed(text, '\''); }

std::string sqllit(const XVal& v) {
  char buf[40];
  switch (v.kind) {
    case XVal::kNull: return "NULL";
    case XVal::kInt: return std::to_string(v.i);
    case XVal::kReal:
      if (!std::isfinite(v.r)) return "NULL";
      std::snprintf(buf, sizeof buf, "%.17g", v.r);
      if (std::strpbrk(buf, ".eE") == nullptr) std::strcat(buf, ".0");
      return buf;
    case XVal::kText: return sqlstr(v.s);
  }
  return "NULL";
}

std::string isodate(int32_t day) {
  int y = 0, m = 0, d = 0;
  values::dayymd(day, y, m, d);
  char buf[24];
  if (y < 0) std::snprintf(buf, sizeof buf, "-%04d-%02d-%02d", -y, m, d);
  else std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
  return buf;
}

std::string isotime(int32_t seconds) {
  int32_t s = ((seconds % 86400) + 86400) % 86400;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
  return buf;
}

XVal exval(const XColumn& c, const std::vector<int16_t>& row) {
  XVal v;
  if (values::is_text_type(c.type)) {
    std::string text;
    if (coltext(c.cat, row, text)) {
      v.kind = XVal::kText;
      v.s = utf8(text);
    }
    return v;
  }
  uint8_t value[2 * storage::kMaxRowDataWords];
  (void)storage::rowval(row.data(), static_cast<int>(row.size()), c.cat, value);
  return exbytes(c.type, value);
}

XVal exbytes(int type, const uint8_t* value) {
  XVal v;
  if (values::isnull(value)) return v;
  switch (type) {
    case values::kInteger:
      v.kind = XVal::kInt;
      v.i = core::get32(value);
      break;
    case values::kReal:
      v.kind = XVal::kReal;
      v.r = core::getf32(value);
      break;
    case values::kDouble:
      v.kind = XVal::kReal;
      v.r = core::getf64(value);
      if (!std::isfinite(v.r)) v.kind = XVal::kNull;
      break;
    case values::kCurrency:
      v.kind = XVal::kInt;
      v.i = values::curunits(values::curget(value));
      break;
    case values::kDate:
      v.kind = XVal::kText;
      v.s = isodate(core::get32(value));
      break;
    case values::kTime:
      v.kind = XVal::kText;
      v.s = isotime(core::get32(value));
      break;
    default: break;
  }
  return v;
}

std::string chr_utf8(uint8_t c) { return utf8(std::string(1, static_cast<char>(c))); }

std::string pgvalue(int type, const XVal& v) {
  char buf[48];
  switch (v.kind) {
    case XVal::kNull: return "";
    case XVal::kReal:
      std::snprintf(buf, sizeof buf, type == values::kReal ? "%.9g" : "%.17g", v.r);
      return buf;
    case XVal::kInt: {
      if (type != values::kCurrency) return std::to_string(v.i);
      const int d = values::curdec();
      const int64_t p = values::pow10i(d);
      // The magnitude taken in unsigned arithmetic, so the most negative
      // value has one too.
      const uint64_t a = v.i < 0 ? 0 - static_cast<uint64_t>(v.i) : static_cast<uint64_t>(v.i);
      std::string s;
      if (v.i < 0) s += '-';
      s += std::to_string(a / static_cast<uint64_t>(p));
      if (d > 0) {
        const std::string frac = std::to_string(a % static_cast<uint64_t>(p));
        s += '.';
        s.append(static_cast<size_t>(d) - frac.size(), '0');
        s += frac;
      }
      return s;
    }
    case XVal::kText:
      if (type == values::kDate && (v.s[0] == '-' || v.s.compare(0, 4, "0000") == 0)) {
        // Year 0 is 1 BC, year -1 is 2 BC.
        const int y = std::atoi(v.s.c_str());
        const size_t dash = v.s.find('-', 1);
        std::snprintf(buf, sizeof buf, "%04d%s BC", 1 - y, v.s.substr(dash).c_str());
        return buf;
      }
      return v.s;
  }
  return "";
}

int exmodl(const std::string& name, XModel& m, std::FILE* err) {
  m.db = name;
  // The rows are written after the files are let go: they are held whole.
  if (!cmpopen(name, m.img, err, false)) return kCmpUnusable;
  std::string why;
  if (!storage::dbchk(m.img, m.chk, why)) {
    storage::dbchk_close();
    std::fprintf(err, "qddefine: cannot read the database %s: %s\n", name.c_str(), utf8(why).c_str());
    return kCmpUnusable;
  }
  if (m.chk.problem_count > 0) {
    storage::dbchk_close();
    std::fprintf(err, "qddefine: the database %s has problems (qddefine --check %s lists them); nothing was exported\n",
                 name.c_str(), name.c_str());
    return kCmpRefused;
  }
  m.currency_decimals = values::curdec();
  const storage::RelTab& R = storage::RELTAB;
  const storage::AttTab& A = storage::ATTTAB;
  for (int t = 1; t <= R.count; ++t) {
    if (R.row_count[t] == -1 || hidden_table(R.name[t])) continue;
    XTable x;
    x.cat = t;
    x.name = utf8(storage::chkname(R.name[t]));
    x.rows = &m.chk.live[static_cast<size_t>(t)];
    for (int c = R.first_col[t]; c < R.first_col[t] + R.col_count[t]; ++c) {
      XColumn col;
      col.name = utf8(storage::chkname(A.name[c]));
      col.cat = c;
      col.type = std::abs(static_cast<int>(A.type[c]));
      col.length = A.length[c];
      col.key = A.root[c] != 0;
      col.computed = A.type[c] < 0;
      if (col.key) ++m.indexes;
      x.cols.push_back(col);
    }
    // Expressions last: they are translated against the table's columns.
    for (XColumn& col : x.cols) {
      if (!col.computed) continue;
      ++m.computed;
      bool loaded = false;
      col.expr_text = utf8(exptext(t, col.cat, &loaded));
      if (loaded) exexpr(x, col);
      else col.why_not = "its expression cannot be loaded";
    }
    m.rows += static_cast<int64_t>(x.rows->size());
    m.tables.push_back(std::move(x));
  }
  exrule(m);
  exview(m);
  storage::dbchk_close();
  return kCmpDone;
}

}  // namespace shell
