// The SALES end-to-end fixture.
#include "support/salese2e.h"

#include "core/dbstat.h"
#include "shell/reset.h"
#include "storage/dbfile.h"
#include "support/session.h"

namespace qdtest {

void SalesE2E::make_sales(const std::vector<TableSpec>& tables) {
  ASSERT_TRUE(start_session(dir_.path(), {.msglib = true,
                                           .msgprg = true,
                                           .settings = true,
                                           .pool = SessionFiles::kPoolIfMissing}));
  ASSERT_EQ(storage::dbmake("SALES", 5), 0);
  for (const auto& [name, cols] : tables) add_catalog_table(name, cols);
  storage::dbflsh(0);
  ASSERT_EQ(storage::DBSTAT, 0);
  storage::dbclos();
}

void SalesE2E::TearDown() { shell::reset_all(); }

RunResult SalesE2E::run(const std::string& input) {
  RunOptions o;
  o.args = {"-R"};
  o.input = input;
  o.cwd = dir_.path();
  return run_qd(o);
}

RunResult SalesE2E::check() {
  RunOptions o;
  o.args = {"--check", "SALES"};
  o.cwd = dir_.path();
  return run_qd(o);
}

}  // namespace qdtest
