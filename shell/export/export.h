// The exports (--export sqlite, --export postgres): a database read whole
// into one description (tables, typed rows, indexes, computed columns,
// views, rules), the one type mapping both exports share, and the SQL both
// write, each in its dialect.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "storage/check/dbchk.h"

namespace shell {

enum class Dialect { kSqlite, kPostgres };

// The type mapping: what a column of each type becomes in each engine, and
// how its values are written.  One row per type, shown in the README.
struct SqlType {
  int type;              // 1..8
  const char* sqlite;    // declared type in SQLite
  const char* postgres;  // declared type in PostgreSQL ("%d": TEXT length or currency decimals)
  const char* values;    // how values are written
};
const SqlType& sqltype(int type);
// The declared type of a column of `type` (and TEXT `length`) in `d`.
std::string sqldecl(Dialect d, int type, int length);

// A value as exported: SQL NULL, an integer, a real number or a UTF-8 text.
struct XVal {
  enum Kind { kNull, kInt, kReal, kText } kind = kNull;
  int64_t i = 0;
  double r = 0.0;
  std::string s;
  bool operator==(const XVal& o) const {
    return kind == o.kind && i == o.i && (kind != kReal || r == o.r) && s == o.s;
  }
};

// A rule or view condition as SQL, or the reason it cannot be written
// exactly (then `sql` is empty).
struct XCond {
  std::string sql;
  std::string why;
};

struct XColumn {
  std::string name;  // UTF-8, as the database holds it
  int cat = 0;       // column catalog number
  int type = 0;      // 1..8 (a computed column's result type)
  int length = 0;    // TEXT length
  bool key = false;  // indexed
  bool computed = false;
  std::string expr_text;         // a computed column's expression as the screens show it
  std::string sql[2];            // its translation per dialect ("" = none)
  std::string why_not;           // why there is none
  bool generated = false;        // decided: the translation reproduces every stored value
};

struct XTable {
  int cat = 0;  // table catalog number
  std::string name;
  std::vector<XColumn> cols;
  const std::vector<storage::LiveRow>* rows = nullptr;
};

// One rule as it applies to one table.
struct XRule {
  int number = 0;
  std::string message;  // UTF-8
  std::string text;     // its lines as --schema shows them, for a comment
  std::string table;    // the table it is enforced on
  bool lookup = false;  // it reads another table (so triggers, not a CHECK)
  XCond cond[2];        // per dialect, the condition a row must meet (NEW."col" in triggers)
  XCond check[2];       // per dialect, the same over plain column names (for a CHECK)
  bool single = false;  // the rule involves this one table only
  std::string left_out; // the lines the rules leave out ("" none)
  int64_t broken = 0;   // rows of the table that break it (found by SQLite)
  // A CHECK constraint: one table, no lookup, and no row that breaks it (a
  // database holding rows that break a constraint is not consistent).
  bool is_check() const { return single && !lookup && broken == 0; }
};

struct XView {
  std::string name;
  std::string select[2];  // per dialect, the SELECT that defines it ("" = cannot)
  std::string why;
};

struct XModel {
  std::string db;  // the database name as given
  storage::DbImage img;
  storage::ChkRpt chk;
  std::vector<XTable> tables;
  std::vector<XView> views;
  std::vector<XRule> rules;
  std::vector<std::string> notes;  // what is exported as a comment only, for standard error
  int currency_decimals = 0;
  int64_t rows = 0;
  int indexes = 0;
  int computed = 0;
};

// Opens and checks database `name` and reads it into `m` (the files are
// closed again).  Returns 0, or the exit status after the reason was
// printed to `err`: 2 unreadable, 1 damaged.
int exmodl(const std::string& name, XModel& m, std::FILE* err);

// The value of column `c` of a table in a live row, as exported.
XVal exval(const XColumn& c, const std::vector<int16_t>& row);

// A stored value of a non-text type (its bytes as a row holds them).
XVal exbytes(int type, const uint8_t* value);

// A value of `type` as PostgreSQL reads it in COPY and in literals (no
// quoting): amounts as exact decimals, dates before year 1 with "BC".
std::string pgvalue(int type, const XVal& v);
// Character `c` of the database's character set as UTF-8.
std::string chr_utf8(uint8_t c);

// An identifier in double quotes, keeping its case.
std::string sqlid(const std::string& name);
// A text as an SQL string literal.
std::string sqlstr(const std::string& text);
// A value as an SQL literal.
std::string sqllit(const XVal& v);

// Translates the stored expression of computed column `c` of table `t`
// (loaded into EXPWRK) into both dialects; fills c.sql or c.why_not.
void exexpr(const XTable& t, XColumn& c);

// The rules and views of the model as SQL (after the tables are read).
void exrule(XModel& m);
void exview(XModel& m);

// Decides, with SQLite, which computed columns are generated, and writes the
// SQLite database to `db_path` (":memory:" for the decision alone).
// Returns 0, or the exit status after the reason went to `err`.
int exsqlt(XModel& m, const std::string& db_path, std::FILE* err);

// Writes the PostgreSQL script of the model (after exsqlt decided) to
// `path`; false with the reason in `why`.
bool expgsq(const XModel& m, const std::string& path, std::string& why);

// --export DIALECT NAME FILE.
int exportdb(const std::string& dialect, const std::string& name, const std::string& file, std::FILE* out,
             std::FILE* err);

}  // namespace shell
