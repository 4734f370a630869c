// exsqlt: the SQLite export, through the SQLite library, in one transaction.
//
// Each table is created with its translated computed columns declared
// GENERATED ALWAYS AS (...) STORED and its rows inserted; then SQLite's
// values of those columns are compared with the stored ones, row by row.  A
// column whose values differ anywhere loses its translation (it becomes an
// ordinary column holding the stored values, with its expression in a
// comment) and the table is made again.  These decisions are the ones the
// PostgreSQL export uses.  Rules that are CHECK constraints are not applied
// to the rows exported (the rows are the database's); rows that break a
// rule are counted and said.
#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "shell/companions/companion.h"
#include "shell/export/export.h"
#include "shell/companions/progress.h"
#include "shell/companions/wrcomp.h"
#include "storage/check/dbchk.h"
#include "values/types.h"

namespace shell {

namespace {

class Lite {
 public:
  explicit Lite(std::FILE* err) : err_(err) {}
  ~Lite() {
    if (db_ != nullptr) sqlite3_close(db_);
  }

  bool open(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
      return fail("cannot open the SQLite database");
    return true;
  }

  // Runs `sql`; false (with the reason said) when SQLite refuses it.
  bool exec(const std::string& sql, bool quiet = false) {
    char* msg = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &msg) == SQLITE_OK) return true;
    last_ = msg != nullptr ? msg : sqlite3_errmsg(db_);
    sqlite3_free(msg);
    if (!quiet) std::fprintf(err_, "qddefine: SQLite refused the export: %s\n", last_.c_str());
    return false;
  }

  sqlite3_stmt* prepare(const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
      last_ = sqlite3_errmsg(db_);
      return nullptr;
    }
    return st;
  }

  int64_t count(const std::string& sql) {
    sqlite3_stmt* st = prepare(sql);
    int64_t n = -1;
    if (st != nullptr && sqlite3_step(st) == SQLITE_ROW) n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return n;
  }

  bool fail(const std::string& what) {
    std::fprintf(err_, "qddefine: %s: %s\n", what.c_str(), db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory");
    return false;
  }

  sqlite3* db_ = nullptr;
  std::string last_;
  std::FILE* err_;
};

bool bind(sqlite3_stmt* st, int i, const XVal& v) {
  switch (v.kind) {
    case XVal::kNull: return sqlite3_bind_null(st, i) == SQLITE_OK;
    case XVal::kInt: return sqlite3_bind_int64(st, i, v.i) == SQLITE_OK;
    case XVal::kReal: return sqlite3_bind_double(st, i, v.r) == SQLITE_OK;
    case XVal::kText:
      // The value outlives the statement's step.
      return sqlite3_bind_text(st, i, v.s.data(), static_cast<int>(v.s.size()), SQLITE_STATIC) == SQLITE_OK;
  }
  return false;
}

// Whether SQLite's value of a generated column equals the stored one.  A
// REAL column holds single-precision values, so it is compared at that
// precision.
bool same(const XColumn& c, sqlite3_stmt* st, int i, const XVal& want) {
  const int t = sqlite3_column_type(st, i);
  switch (want.kind) {
    case XVal::kNull: return t == SQLITE_NULL;
    case XVal::kInt:
      if (t == SQLITE_INTEGER) return sqlite3_column_int64(st, i) == want.i;
      return t == SQLITE_FLOAT && sqlite3_column_double(st, i) == static_cast<double>(want.i);
    case XVal::kReal: {
      if (t != SQLITE_FLOAT && t != SQLITE_INTEGER) return false;
      const double x = sqlite3_column_double(st, i);
      if (c.type == values::kReal) return static_cast<float>(x) == static_cast<float>(want.r);
      return x == want.r;
    }
    case XVal::kText: {
      if (t != SQLITE_TEXT) return false;
      const char* s = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
      return want.s.size() == static_cast<size_t>(sqlite3_column_bytes(st, i)) &&
             std::memcmp(s, want.s.data(), want.s.size()) == 0;
    }
  }
  return false;
}

std::string comment(const std::string& text) {
  std::string c = text;
  for (size_t p = c.find("*/"); p != std::string::npos; p = c.find("*/")) c.replace(p, 2, "* /");
  return "/* " + c + " */";
}

std::string create_table(const XModel& m, const XTable& t) {
  std::string sql = "CREATE TABLE " + sqlid(t.name) + " (", notes;
  for (size_t k = 0; k < t.cols.size(); ++k) {
    const XColumn& c = t.cols[k];
    sql += (k ? ",\n  " : "\n  ") + sqlid(c.name) + " " + sqldecl(Dialect::kSqlite, c.type, c.length);
    if (c.type == values::kCurrency)
      sql += " " + comment("CURRENCY in smallest units: " + std::to_string(m.currency_decimals) + " decimals");
    if (c.computed && c.generated) sql += " GENERATED ALWAYS AS (" + c.sql[0] + ") STORED";
    else if (c.computed) sql += " " + comment("computed: " + c.expr_text + " (stored values: " + c.why_not + ")");
  }
  for (const XRule& r : m.rules) {
    if (r.table != t.name) continue;
    if (r.cond[0].sql.empty()) {
      notes += "\n  " + comment("rule " + std::to_string(r.number) + " \"" + r.message + "\": " + r.text +
                               " (not enforced: " + r.cond[0].why + ")");
    } else if (r.is_check()) {
      sql += ",\n  CONSTRAINT " + sqlid(r.message + " (rule " + std::to_string(r.number) + ")") + " CHECK (" +
             r.check[0].sql + ")";
    }
  }
  return sql + notes + "\n)";
}

// Creates table t and inserts its rows; false after a refusal was said.
bool load_table(Lite& db, const XModel& m, const XTable& t) {
  if (!db.exec(create_table(m, t), true)) return false;
  std::string cols, marks;
  int n = 0;
  for (const XColumn& c : t.cols) {
    if (c.computed && c.generated) continue;
    cols += (n ? ", " : "") + sqlid(c.name);
    marks += n ? ", ?" : "?";
    ++n;
  }
  sqlite3_stmt* ins = db.prepare("INSERT INTO " + sqlid(t.name) + " (" + cols + ") VALUES (" + marks + ")");
  if (ins == nullptr) return db.fail("cannot prepare the rows of " + t.name);
  bool ok = true;
  std::vector<XVal> vals(static_cast<size_t>(n));
  Progress progress(db.err_, m.db + " " + t.name, "rows written", 20000);
  long done = 0;
  for (const storage::LiveRow& lr : *t.rows) {
    progress.at(++done);
    std::vector<int16_t> row = storage::rowdat(m.img, lr);
    int i = 0;
    for (const XColumn& c : t.cols) {
      if (c.computed && c.generated) continue;
      XVal& v = vals[static_cast<size_t>(i)];
      v = exval(c, row);
      if (!bind(ins, ++i, v)) ok = false;
    }
    if (!ok || sqlite3_step(ins) != SQLITE_DONE) {
      ok = false;
      break;
    }
    sqlite3_reset(ins);
  }
  if (!ok) db.last_ = sqlite3_errmsg(db.db_);
  sqlite3_finalize(ins);
  return ok;
}

// Compares the generated columns of t with the stored values; a column that
// differs is no longer generated.  True when every one matched.
bool verify(Lite& db, const XModel& m, XTable& t) {
  std::vector<XColumn*> gen;
  std::string cols;
  for (XColumn& c : t.cols) {
    if (!c.generated) continue;
    cols += (gen.empty() ? "" : ", ") + sqlid(c.name);
    gen.push_back(&c);
  }
  if (gen.empty()) return true;
  sqlite3_stmt* st = db.prepare("SELECT " + cols + " FROM " + sqlid(t.name) + " ORDER BY rowid");
  std::vector<int64_t> differ(gen.size(), 0);
  std::vector<int64_t> first(gen.size(), 0);
  int64_t k = 0;
  for (const storage::LiveRow& lr : *t.rows) {
    ++k;
    if (st == nullptr || sqlite3_step(st) != SQLITE_ROW) {
      for (auto& d : differ) ++d;
      continue;
    }
    std::vector<int16_t> row = storage::rowdat(m.img, lr);
    for (size_t j = 0; j < gen.size(); ++j) {
      if (same(*gen[j], st, static_cast<int>(j), exval(*gen[j], row))) continue;
      if (differ[j]++ == 0) first[j] = k;
    }
  }
  sqlite3_finalize(st);
  bool all = true;
  for (size_t j = 0; j < gen.size(); ++j) {
    if (differ[j] == 0) continue;
    all = false;
    gen[j]->generated = false;
    gen[j]->why_not = "SQLite's values differ from the stored ones in " + std::to_string(differ[j]) +
                      (differ[j] == 1 ? " row" : " rows") + ", the first row " + std::to_string(first[j]);
  }
  return all;
}

int64_t count_broken(Lite& db, const XRule& r) {
  return db.count("SELECT count(*) FROM " + sqlid(r.table) + " AS NEW WHERE NOT (" + r.cond[0].sql + ")");
}

// Whether the rows of t keep every rule that is a CHECK constraint of it; a
// rule they break is enforced by triggers instead (on new and changed rows).
bool checks_hold(Lite& db, XModel& m, const XTable& t) {
  bool hold = true;
  for (XRule& r : m.rules) {
    if (r.table != t.name || r.cond[0].sql.empty() || !r.is_check()) continue;
    r.broken = count_broken(db, r);
    if (r.broken != 0) hold = false;
  }
  return hold;
}

}  // namespace

int exsqlt(XModel& m, const std::string& path, std::FILE* err) {
  Lite db(err);
  if (!db.open(path)) return kCmpRefused;
  // The file is new and is thrown away on any failure, so it needs no
  // journal on disk; the statements keep theirs in memory.
  if (!db.exec("PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF; PRAGMA cache_size = -65536; PRAGMA temp_store = MEMORY; "
               "PRAGMA ignore_check_constraints = ON; BEGIN"))
    return kCmpRefused;
  for (XTable& t : m.tables) {
    for (XColumn& c : t.cols) c.generated = c.computed && !c.sql[0].empty();
    for (;;) {
      if (!load_table(db, m, t)) {
        // A translation SQLite cannot take: the table's computed columns keep
        // their stored values.
        bool any = false;
        for (XColumn& c : t.cols) {
          if (!c.generated) continue;
          any = true;
          c.generated = false;
          c.why_not = "SQLite refused its translation (" + db.last_ + ")";
        }
        if (!any) {
          std::fprintf(err, "qddefine: SQLite refused the rows of %s: %s\n", t.name.c_str(), db.last_.c_str());
          return kCmpRefused;
        }
      } else if (verify(db, m, t) && checks_hold(db, m, t)) {
        break;
      }
      if (!db.exec("DROP TABLE " + sqlid(t.name))) return kCmpRefused;
    }
  }
  for (const XTable& t : m.tables)
    for (const XColumn& c : t.cols)
      if (c.key && !db.exec("CREATE INDEX " + sqlid(t.name + "." + c.name) + " ON " + sqlid(t.name) + " (" +
                            sqlid(c.name) + ")"))
        return kCmpRefused;
  for (const XView& v : m.views) {
    if (v.select[0].empty()) continue;
    if (!db.exec("CREATE VIEW " + sqlid(v.name) + " AS " + v.select[0])) return kCmpRefused;
  }
  for (XRule& r : m.rules) {
    if (r.cond[0].sql.empty()) continue;
    const int64_t broken = r.is_check() ? 0 : count_broken(db, r);
    if (broken > 0)
      m.notes.push_back(std::to_string(broken) + (broken == 1 ? " row" : " rows") + " of " + r.table +
                        " break rule " + std::to_string(r.number) + " (\"" + r.message + "\"); exported as they are");
    if (r.is_check()) continue;
    for (const char* when : {"INSERT", "UPDATE"}) {
      const std::string name = r.table + " rule " + std::to_string(r.number) + " " + when;
      // After the change, so that the row's generated values are there to
      // be tested; the abort undoes the statement.
      if (!db.exec("CREATE TRIGGER " + sqlid(name) + " AFTER " + when + " ON " + sqlid(r.table) +
                   " FOR EACH ROW WHEN NOT (" + r.cond[0].sql + ") BEGIN SELECT RAISE(ABORT, " + sqlstr(r.message) +
                   "); END"))
        return kCmpRefused;
    }
  }
  if (!db.exec("COMMIT; PRAGMA ignore_check_constraints = OFF")) return kCmpRefused;
  sqlite3_stmt* st = db.prepare("PRAGMA integrity_check");
  std::string verdict = st != nullptr && sqlite3_step(st) == SQLITE_ROW
                            ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0))
                            : db.last_;
  sqlite3_finalize(st);
  if (verdict != "ok") {
    std::fprintf(err, "qddefine: SQLite's integrity check of the export failed: %s\n", verdict.c_str());
    return kCmpRefused;
  }
  return kCmpDone;
}

}  // namespace shell
