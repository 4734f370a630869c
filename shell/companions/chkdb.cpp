// chkdb: --check NAME.  Opens the database for reading (others may not
// write meanwhile), runs the check and prints one line per problem, then
// the summary line.
#include <string>

#include "shell/companions/companion.h"
#include "storage/check/dbchk.h"

namespace shell {

void chkprt(const std::string& name, const storage::ChkRpt& r, std::FILE* out) {
  for (const std::string& line : r.problems) std::fprintf(out, "%s\n", utf8(line).c_str());
  int64_t more = r.problem_count - static_cast<int64_t>(r.problems.size());
  if (more > 0)
    std::fprintf(out, "... and %lld more problem%s\n", static_cast<long long>(more), more == 1 ? "" : "s");
  std::fprintf(out, "%s: %d tables, %lld rows, %lld index entries, %lld problems\n", name.c_str(), r.tables,
               static_cast<long long>(r.rows), static_cast<long long>(r.entries),
               static_cast<long long>(r.problem_count));
}

int chkdb(const std::string& name, std::FILE* out, std::FILE* err) {
  storage::DbImage img;
  if (!cmpopen(name, img, err)) return 2;
  storage::ChkRpt r;
  std::string why;
  bool ok = storage::dbchk(img, r, why);
  storage::dbchk_close();
  if (!ok) {
    std::fprintf(err, "qddefine: cannot open the database %s: %s\n", name.c_str(), utf8(why).c_str());
    return 2;
  }
  if (!cmpread(name, img, err)) return 2;
  chkprt(name, r, out);
  return r.problem_count == 0 ? 0 : 1;
}

}  // namespace shell
