// export: --export sqlite|postgres NAME FILE.  Reads the database as --dump does,
// refuses a damaged one, writes the export into a new file beside FILE and
// gives it the name FILE only when it is complete and durable, so nothing
// half-written is ever left and an existing file is never replaced.
#include <set>
#include <string>

#include "host/newfile.h"
#include "shell/companions/companion.h"
#include "shell/export/export.h"
#include "shell/companions/wrcomp.h"

namespace shell {

namespace {

void summary(const XModel& m, const std::string& file, std::FILE* out) {
  int generated = 0;
  for (const XTable& t : m.tables)
    for (const XColumn& c : t.cols) generated += c.computed && c.generated;
  int views = 0;
  for (const XView& v : m.views) views += !v.select[0].empty();
  std::set<int> rules, partly;
  for (const XRule& r : m.rules) {
    rules.insert(r.number);
    if (r.cond[0].sql.empty()) partly.insert(r.number);
  }
  std::fprintf(out, "%s \u2192 %s: %zu tables, %lld rows, %d indexes, %d computed (%d generated), %d views, %zu rules (%zu enforced)\n",
               m.db.c_str(), file.c_str(), m.tables.size(), static_cast<long long>(m.rows), m.indexes, m.computed,
               generated, views, rules.size(), rules.size() - partly.size());
}

}  // namespace

int exportdb(const std::string& dialect, const std::string& name, const std::string& file, std::FILE* out,
             std::FILE* err) {
  if (dialect != "sqlite" && dialect != "postgres") {
    std::fprintf(err, "qddefine: --export knows the engines sqlite and postgres, not \"%s\"\n", dialect.c_str());
    return kCmpUnusable;
  }
  if (file.empty()) {
    std::fprintf(err, "qddefine: --export wants the name of the file to write\n");
    return kCmpUnusable;
  }
  if (host::path_exists(file)) {
    std::fprintf(err, "qddefine: %s exists; an export never replaces a file\n", file.c_str());
    return kCmpRefused;
  }
  XModel m;
  if (int st = exmodl(name, m, err); st != kCmpDone) return st;
  std::string why;
  const std::string temp = host::temp_beside(file, why);
  if (temp.empty()) {
    std::fprintf(err, "qddefine: cannot write %s: %s\n", file.c_str(), why.c_str());
    return kCmpRefused;
  }
  // PostgreSQL takes the decisions SQLite makes on the rows (in memory).
  const bool pg = dialect == "postgres";
  int st = exsqlt(m, pg ? ":memory:" : temp, err);
  if (st == kCmpDone && pg && !expgsq(m, temp, why)) {
    std::fprintf(err, "qddefine: cannot write %s: %s\n", file.c_str(), why.c_str());
    st = kCmpRefused;
  }
  if (st != kCmpDone) {
    host::remove_path(temp);
    return st;
  }
  if (!host::publish(temp, file, why)) {
    std::fprintf(err, "qddefine: cannot write %s: %s\n", file.c_str(), why.c_str());
    return kCmpRefused;
  }
  for (const std::string& note : m.notes) std::fprintf(err, "qddefine: %s\n", note.c_str());
  summary(m, file, out);
  return kCmpDone;
}

}  // namespace shell
