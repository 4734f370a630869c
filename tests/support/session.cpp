// start_session and add_catalog_table of session.h.
#include "support/session.h"

#include <cstring>

#include "core/globals.h"
#include "core/pool.h"
#include "core/text.h"
#include "host/session.h"
#include "shell/globals.h"
#include "shell/reset.h"
#include "storage/catalog.h"
#include "storage/dbstate.h"
#include "ui/message.h"
#include "values/types.h"

namespace qdtest {

::testing::AssertionResult start_session(const std::string& c_dir, const SessionFiles& files) {
  // Puts the program's global records into a known state for a test in the same process. Start-up
  // clears them, starts the host on the given drive, then loads what the flags ask for and stops
  // at the first load that fails. The other function fills the in-memory catalog arrays directly,
  // without an engine command.
  shell::reset_all();
  host::start_for_tests(c_dir);
  // Nonzero from the start, so a dfault that never sets it counts as a failure.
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

void add_catalog_table(const char* name, const std::vector<std::pair<const char*, int>>& cols) {
  storage::RelTab& r = storage::RELTAB;
  storage::AttTab& a = storage::ATTTAB;
  int t = ++r.count;
  values::setfield(r.name[t], 8, name);
  std::memcpy(r.read_pw[t], shell::keyword(53), 8);
  std::memcpy(r.modify_pw[t], shell::keyword(53), 8);
  // Taken before the loop raises a.count: with 5 columns already in the catalog, this table's
  // first is column 6.
  r.first_col[t] = static_cast<int16_t>(a.count + 1);
  r.col_count[t] = static_cast<int16_t>(cols.size());
  int word = 1;
  for (const auto& [col, type] : cols) {
    int c = ++a.count;
    values::setfield(a.name[c], 8, col);
    a.type[c] = static_cast<int16_t>(type);
    a.length[c] = static_cast<int16_t>(type == values::kText ? 20 : 1);
    a.word_pos[c] = static_cast<int16_t>(word);
    word += type == values::kText ? 10 : 2;
  }
  // word stands one past the last column here: a TEXT and then an INTEGER column sit at words 1
  // and 11 and give a row of 12.
  r.row_len[t] = static_cast<int16_t>(word - 1);
  storage::DBSTATE.changed = 1;
}

}  // namespace qdtest
