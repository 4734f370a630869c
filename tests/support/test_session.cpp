// start_session, add_catalog_table and SessionTest of session.h.
#include "support/test_session.h"

#include <algorithm>
#include <cstring>

#include "core/shared.h"
#include "core/pool.h"
#include "core/text.h"
#include "host/testing.h"
#include "host/dos/dos.h"
#include "host/terminal/keyboard.h"
#include "host/terminal/screenlog.h"
#include "host/session.h"
#include "shell/globals.h"
#include "shell/reset.h"
#include "support/sampledb.h"
#include "storage/catalog/catalog.h"
#include "storage/files/dbstate.h"
#include "ui/messages/message.h"
#include "values/types.h"

namespace qdtest {

::testing::AssertionResult start_session(const std::string& c_dir, const SessionFiles& files) {
  // Brings the program up for a test in the same process and gives the screen tests their fixture.
  // Starting means clearing the records, starting the host and then loading system files; the
  // loading stands apart so that a test can repeat it without a restart. The fixture adds a screen
  // log on top, which its readers parse afresh on each call, with one shared mark separating
  // snapshots already handed out from new ones. Teardown undoes the log, the DOS service and the
  // records.
  shell::reset_all();
  host::start_for_tests(c_dir);
  return load_system_files(files);
}

::testing::AssertionResult start_with_sample(const std::string& c_dir, const char* name) {
  ::testing::AssertionResult started = start_session(c_dir, {.settings = true});
  if (!started) return started;
  SampleDb built;
  // The row counts in built go no further; the caller learns only whether the build worked.
  if (!build_sample_db(name, built)) return ::testing::AssertionFailure() << "the sample database " << name << " was not built";
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult load_system_files(const SessionFiles& files) {
  // Nonzero from the start, so the first loader that runs has to set it to 0 to pass, whichever
  // flags are on.
  int st = 1;
  if (files.chartab) {
    ui::dfault(st);
    if (st != 0) return ::testing::AssertionFailure() << "DEFAULT.MSG not loaded, status " << st;
  }
  if (files.msglib) {
    ui::msglib_load(st, 0);
    if (st != 0) return ::testing::AssertionFailure() << "library messages not loaded, status " << st;
  }
  if (files.msgprg) {
    ui::msgprg_load(st, 0);
    if (st != 0) return ::testing::AssertionFailure() << "program messages not loaded, status " << st;
  }
  if (files.pool == SessionFiles::kPool ||
      (files.pool == SessionFiles::kPoolIfMissing && core::POOL == nullptr))
    core::bfinit();
  if (files.settings && shell::load_settings() != 0)
    return ::testing::AssertionFailure() << "settings file not loaded";
  return ::testing::AssertionSuccess();
}

void add_catalog_table(const char* name, const std::vector<std::pair<const char*, int>>& cols) {
  storage::RelTab& r = storage::RELTAB;
  storage::AttTab& a = storage::ATTTAB;
  int t = ++r.count;
  core::setfield(r.name[t], 8, name);
  std::memcpy(r.read_pw[t], core::keyword(53), 8);
  std::memcpy(r.modify_pw[t], core::keyword(53), 8);
  r.first_col[t] = static_cast<int16_t>(a.count + 1);
  r.col_count[t] = static_cast<int16_t>(cols.size());
  int word = 1;
  // Columns are laid end to end: DATE, TEXT, REAL start at words 1, 3 and 13, and word ends at 15
  // for a row of 14.
  for (const auto& [col, type] : cols) {
    int c = ++a.count;
    core::setfield(a.name[c], 8, col);
    a.type[c] = static_cast<int16_t>(type);
    a.length[c] = static_cast<int16_t>(type == values::kText ? 20 : 1);
    a.word_pos[c] = static_cast<int16_t>(word);
    word += type == values::kText ? 10 : 2;
  }
  r.row_len[t] = static_cast<int16_t>(word - 1);
  storage::DBSTATE.changed = 1;
}

std::vector<int> take_free_blocks(int size) {
  std::vector<int> taken;
  for (;;) {
    int b = 0;
    // b stays 0 once the pool has no free block, which ends the loop. The blocks remain taken
    // until the caller clears them.
    core::nxtblk(b, 1, size);
    if (b == 0) break;
    taken.push_back(b);
  }
  return taken;
}

::testing::AssertionResult SessionTest::start(const SessionFiles& files) {
  ::testing::AssertionResult started = start_session(dir_.path(), files);
  if (!started) return started;
  // Opened after the start has succeeded, so nothing shown while the files load gets into the log.
  if (!host::open_screen_log(screen_log()))
    return ::testing::AssertionFailure() << "screen log not opened";
  return ::testing::AssertionSuccess();
}

// Also runs after a failed test body, so the next test in this process does not inherit an
// installed DOS double or old records.
void SessionTest::TearDown() {
  host::close_screen_log();
  host::set_dos(nullptr);
  shell::reset_all();
}

// A negative peek means that no key is waiting.
bool SessionTest::keys_left() { return host::kb_peek() >= 0; }

std::vector<Snapshot> SessionTest::all_screens() const {
  return parse_screen_log(read_file(screen_log()));
}

std::vector<Snapshot> SessionTest::new_screens() {
  auto shots = all_screens();
  // With seen_ at 3 and 5 snapshots logged, the last two are returned and seen_ becomes 5. The min
  // keeps the start inside the vector if the log is now shorter than the mark.
  std::vector<Snapshot> out(shots.begin() + static_cast<long>(std::min(seen_, shots.size())), shots.end());
  seen_ = shots.size();
  return out;
}

// Reads through new_screens and so moves the same mark: snapshots consumed here do not come back
// from a later new_screens call.
std::vector<std::string> SessionTest::new_messages() {
  std::vector<std::string> out;
  for (const auto& s : new_screens())
    if (!s.rows.empty() && !s.rows[0].empty()) out.push_back(s.rows[0]);
  return out;
}

}  // namespace qdtest
