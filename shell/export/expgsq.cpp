// expgsq: the PostgreSQL export, one SQL script that psql loads into an
// empty database in one transaction: the tables (the shared type mapping),
// their rows through COPY, the indexes, the views, and the rules as CHECK
// constraints or trigger functions raising the rule's message.  Computed
// columns are generated exactly where the SQLite export found its
// translation faithful (exsqlt decides, once); the others hold the stored
// values, their expression in a column comment.
#include <string>

#include "host/newfile.h"
#include "shell/companions/companion.h"
#include "shell/export/export.h"
#include "storage/check/dbchk.h"
#include "values/types.h"

namespace shell {

namespace {

constexpr int kP = 1;

// A field of COPY's text format: backslash, tab, line ends escaped.
void copy_field(std::string& out, const std::string& v) {
  for (char ch : v) {
    switch (ch) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += ch;
    }
  }
}

// A text in an SQL comment line (nothing of it can end the line).
std::string line_comment(const std::string& text) {
  std::string c;
  for (char ch : text) c += (ch == '\n' || ch == '\r') ? ' ' : ch;
  return "-- " + c + "\n";
}

// A dollar-quoted body: a tag the body does not hold.
std::string dollar(const std::string& body) {
  std::string tag = "$qd$";
  for (int k = 1; body.find(tag) != std::string::npos; ++k) tag = "$qd" + std::to_string(k) + "$";
  return tag + body + tag;
}

void tables(const XModel& m, std::string& s) {
  for (const XTable& t : m.tables) {
    s += "\nCREATE TABLE " + sqlid(t.name) + " (";
    std::string copy_cols;
    for (size_t k = 0; k < t.cols.size(); ++k) {
      const XColumn& c = t.cols[k];
      s += (k ? ",\n  " : "\n  ") + sqlid(c.name) + " " + sqldecl(Dialect::kPostgres, c.type, c.length);
      if (c.computed && c.generated) {
        s += " GENERATED ALWAYS AS (" + c.sql[kP] + ") STORED";
        continue;
      }
      copy_cols += (copy_cols.empty() ? "" : ", ") + sqlid(c.name);
    }
    s += "\n);\n";
    for (const XColumn& c : t.cols)
      if (c.computed && !c.generated)
        s += "COMMENT ON COLUMN " + sqlid(t.name) + "." + sqlid(c.name) + " IS " +
             sqlstr("computed: " + c.expr_text + " (stored values: " + c.why_not + ")") + ";\n";
    for (const XRule& r : m.rules)
      if (r.table == t.name && r.cond[kP].sql.empty())
        s += line_comment("rule " + std::to_string(r.number) + " \"" + r.message + "\": " + r.text +
                          " (not enforced: " + r.cond[kP].why + ")");
    s += "COPY " + sqlid(t.name) + " (" + copy_cols + ") FROM stdin;\n";
    for (const storage::LiveRow& lr : *t.rows) {
      std::vector<int16_t> row = storage::rowdat(m.img, lr);
      bool first = true;
      for (const XColumn& c : t.cols) {
        if (c.computed && c.generated) continue;
        if (!first) s += '\t';
        first = false;
        XVal v = exval(c, row);
        if (v.kind == XVal::kNull) s += "\\N";
        else copy_field(s, pgvalue(c.type, v));
      }
      s += '\n';
    }
    s += "\\.\n";
  }
}

void rules(const XModel& m, std::string& s) {
  for (const XRule& r : m.rules) {
    if (r.cond[kP].sql.empty()) continue;
    const std::string name = r.message + " (rule " + std::to_string(r.number) + ")";
    if (r.is_check()) {
      s += "ALTER TABLE " + sqlid(r.table) + " ADD CONSTRAINT " + sqlid(name) + " CHECK (" + r.check[kP].sql + ");\n";
      continue;
    }
    // After the change, so that the row's generated values are there to be
    // tested; the exception undoes the statement.  Rows already there that
    // break the rule stay as they are.
    const std::string fn = sqlid(r.table + " rule " + std::to_string(r.number));
    s += "CREATE FUNCTION " + fn + "() RETURNS trigger LANGUAGE plpgsql AS " +
         dollar("\nBEGIN\n  IF NOT (" + r.cond[kP].sql + ") THEN\n    RAISE EXCEPTION USING MESSAGE = " +
                sqlstr(r.message) + ", ERRCODE = 'check_violation';\n  END IF;\n  RETURN NULL;\nEND\n") +
         ";\n";
    s += "CREATE TRIGGER " + fn + " AFTER INSERT OR UPDATE ON " + sqlid(r.table) + " FOR EACH ROW EXECUTE FUNCTION " +
         fn + "();\n";
  }
}

}  // namespace

bool expgsq(const XModel& m, const std::string& path, std::string& why) {
  std::string s;
  s.reserve(64 << 10);
  s += line_comment("The database " + m.db + ", exported by qddefine for PostgreSQL.");
  s += line_comment("Load it into an empty database: psql -v ON_ERROR_STOP=1 -f FILE");
  s += "\\set ON_ERROR_STOP on\nSET client_encoding = 'UTF8';\nBEGIN;\n";
  tables(m, s);
  s += "\n";
  for (const XTable& t : m.tables)
    for (const XColumn& c : t.cols)
      if (c.key)
        s += "CREATE INDEX " + sqlid(t.name + "." + c.name) + " ON " + sqlid(t.name) + " (" + sqlid(c.name) + ");\n";
  for (const XView& v : m.views) {
    if (v.select[kP].empty()) s += line_comment("view " + v.name + " is not exported: " + v.why);
    else s += "CREATE VIEW " + sqlid(v.name) + " AS " + v.select[kP] + ";\n";
  }
  rules(m, s);
  s += "COMMIT;\n";
  return host::write_whole(path, s, why);
}

}  // namespace shell
