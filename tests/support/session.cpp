// start_session: the start-up most in-process test fixtures share.
#include "support/session.h"

#include "core/pool.h"
#include "host/session.h"
#include "shell/globals.h"
#include "shell/reset.h"
#include "ui/message.h"

namespace qdtest {

::testing::AssertionResult start_session(const std::string& c_dir, const SessionFiles& files) {
  shell::reset_all();
  host::start_for_tests(c_dir);
  int st = 1;
  ui::dfault(st);
  if (st != 0) return ::testing::AssertionFailure() << "DEFAULT.MSG not loaded, status " << st;
  if (files.msglib) {
    ui::msglib_load(st, 0);
    if (st != 0) return ::testing::AssertionFailure() << "library messages not loaded, status " << st;
  }
  if (files.msgprg) {
    ui::msgprg_load(st, 0);
    if (st != 0) return ::testing::AssertionFailure() << "program messages not loaded, status " << st;
  }
  if (files.pool == SessionFiles::kPool ||
      (files.pool == SessionFiles::kPoolIfMissing && storage::POOL == nullptr))
    storage::bfinit();
  if (files.settings && shell::load_settings() != 0)
    return ::testing::AssertionFailure() << "settings file not loaded";
  return ::testing::AssertionSuccess();
}

}  // namespace qdtest
