// Flushing and closing: every write, close and reopen failure is reported
// with the right messages, nothing pending is forgotten, and a database that
// cannot be reopened is closed.
#include <cstring>
#include <string>

#include "core/dbstat.h"
#include "db_fixture.h"
#include "host/dos/faultdos.h"

namespace {

using namespace dbtest;
using storage::DBSTATE;

int g_index_result = 0;
// Stands in for the index flush. The hook takes a plain function, which cannot carry state, so the
// result to return is kept in a global; a value other than 0 means failure.
int index_flush() { return g_index_result; }

class DbFlush : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    host::set_dos(&fd_);  // before the files are opened, so names filter
    ASSERT_EQ(make("SALES"), 0);
    // The global outlives each test, so a failure set by one test has to be cleared for the next.
    g_index_result = 0;
  }
  void TearDown() override {
    // The hook is global too and would otherwise stay in place for later tests.
    storage::set_index_flush(nullptr);
    DbTest::TearDown();
  }
  static bool contains(const std::vector<std::string>& m, const std::string& text) {
    for (const auto& s : m)
      if (s.find(text) != std::string::npos) return true;
    return false;
  }
  // Passes calls on to the real DOS layer until a fault is set, and then fails the chosen call on
  // files that match the filter.
  host::FaultDos fd_{host::real_dos()};
};

struct FlushFault {
  const char* what;
  host::DosCall call;
  // Matching calls let through before the failing one: 2 with Write on SALES1 passes the header
  // and the table section and fails the column section.
  int skip;
  const char* filter;
  int file_msg;  // the file message 2049 names (0 = 2049 not shown)
  bool close_msg;
  bool closed;
};

TEST_F(DbFlush, EveryFailureIsReported) {
  // With one table and one column the catalog is written as: header (write
  // 0), table section (1), column section (2), the zero-count write that
  // ends the file (3); seeks: header (0), tables (1), columns (2).
  const FlushFault faults[] = {
      {"catalog header write", host::DosCall::Write, 0, "SALES1", 2051, false, false},
      {"table write", host::DosCall::Write, 1, "SALES1", 2051, false, false},
      {"column write", host::DosCall::Write, 2, "SALES1", 2051, false, false},
      {"end-of-file write", host::DosCall::Write, 3, "SALES1", 2051, false, false},
      {"catalog seek", host::DosCall::Seek, 0, "SALES1", 2051, false, false},
      {"table seek", host::DosCall::Seek, 1, "SALES1", 2051, false, false},
      {"column seek", host::DosCall::Seek, 2, "SALES1", 2051, false, false},
      {"catalog close", host::DosCall::Close, 0, "SALES1", 0, true, false},
      {"row file close", host::DosCall::Close, 0, "SALES2", 0, true, false},
      {"index close", host::DosCall::Close, 0, "SALES3", 0, true, false},
      {"catalog reopen", host::DosCall::Open, 0, "SALES1", 2051, false, true},
      {"row file reopen", host::DosCall::Open, 0, "SALES2", 2052, false, true},
      {"index reopen", host::DosCall::Open, 0, "SALES3", 2053, false, true},
  };
  for (const FlushFault& f : faults) {
    if (!(DBSTATE.open_flag & 1)) {
      ASSERT_EQ(open("SALES"), 0) << f.what;
    }
    messages();
    DBSTATE.changed = 1;
    // One sound table of one INTEGER column (a catalog the next open's
    // check takes).
    storage::RELTAB.count = 1;
    std::memcpy(storage::RELTAB.name[1], "T       ", 8);
    storage::RELTAB.row_len[1] = 2;
    storage::RELTAB.col_count[1] = 1;
    storage::RELTAB.first_col[1] = 1;
    storage::ATTTAB.count = 1;
    std::memcpy(storage::ATTTAB.name[1], "C       ", 8);
    storage::ATTTAB.word_pos[1] = 1;
    storage::ATTTAB.type[1] = 1;
    storage::ATTTAB.length[1] = 1;
    fd_.fail(f.call, host::kErrWriteFault, f.skip, 1, f.filter);
    keys(5);
    storage::dbflsh(1);
    fd_.clear();
    EXPECT_EQ(core::DBSTAT, 2000) << f.what;
    auto m = messages();
    bool save_msg = f.file_msg != 0;
    EXPECT_EQ(shown(m, 2049), save_msg) << f.what;
    EXPECT_EQ(contains(m, "Could not save database SALES"), save_msg) << f.what;
    for (int k = 2051; k <= 2053; ++k)
      EXPECT_EQ(shown(m, k), k == f.file_msg) << f.what << ' ' << k;
    EXPECT_EQ(shown(m, 2050), f.close_msg) << f.what;
    EXPECT_TRUE(shown(m, 2054)) << f.what;
    // A failed write leaves the catalog to be written again.
    if (f.call == host::DosCall::Write || f.call == host::DosCall::Seek) {
      EXPECT_EQ(DBSTATE.changed, 1) << f.what;
    }
    if (f.closed) {
      EXPECT_EQ(DBSTATE.open_flag, 0) << f.what;
      EXPECT_TRUE(all_closed()) << f.what;
    } else {
      EXPECT_EQ(DBSTATE.open_flag, 1) << f.what;
      EXPECT_GE(storage::F1CTL.handle, 0) << f.what;
      EXPECT_GE(storage::F2CTL.handle, 0) << f.what;
      EXPECT_GE(storage::F3CTL.handle, 0) << f.what;
    }
  }
  // After all that the database still opens and flushes cleanly.
  if (!(DBSTATE.open_flag & 1)) {
    ASSERT_EQ(open("SALES"), 0);
  }
  DBSTATE.changed = 1;
  storage::dbflsh(1);
  EXPECT_EQ(core::DBSTAT, 0);
}

// A dirty row window whose write fails: the row file is named, the change
// stays pending and the next flush writes it.
TEST_F(DbFlush, RowWindowWriteFailureNamesTheRowFile) {
  int off = storage::locrow(1, 1, 20);
  ASSERT_EQ(core::DBSTAT, 0);
  uint8_t* p = core::blkptr(1) + 2 * off;
  for (int i = 0; i < 20; ++i) p[i] = static_cast<uint8_t>(i + 1);
  p[8] = 10;
  p[9] = 0;
  storage::f2mods(1, core::blkloc(1) + off, 20);
  storage::F2CTL.end = 20;
  messages();
  keys(5);
  fd_.fail(host::DosCall::Write, host::kErrWriteFault, 0, 1, "SALES2");
  storage::dbflsh(1);
  EXPECT_EQ(core::DBSTAT, 2000);
  auto m = messages();
  EXPECT_TRUE(shown(m, 2049));
  EXPECT_TRUE(shown(m, 2052));
  EXPECT_FALSE(shown(m, 2051));
  EXPECT_FALSE(shown(m, 2053));
  EXPECT_TRUE(shown(m, 2054));
  EXPECT_EQ(DBSTATE.changed, 1);
  EXPECT_EQ(storage::F2CTL.dirty_start[1], 1);
  EXPECT_EQ(file("C:\\SALES2.QDF"), Bytes(1, '\0'));
  storage::dbflsh(1);
  EXPECT_EQ(core::DBSTAT, 0);
  EXPECT_EQ(DBSTATE.changed, 0);
  Bytes rows = file("C:\\SALES2.QDF");
  ASSERT_EQ(rows.size(), 20u);
  EXPECT_EQ(static_cast<uint8_t>(rows[19]), 20);
  EXPECT_TRUE(messages().empty());
}

TEST_F(DbFlush, ChangedFlagStaysUntilEveryWriteSucceeds) {
  DBSTATE.changed = 1;
  fd_.fail(host::DosCall::Write, host::kErrWriteFault, 0, 1, "SALES1");
  storage::dbflsh(1);
  EXPECT_EQ(DBSTATE.changed, 1);
  messages();
  storage::dbflsh(1);  // the retry writes and reports nothing
  EXPECT_EQ(core::DBSTAT, 0);
  EXPECT_EQ(DBSTATE.changed, 0);
  EXPECT_TRUE(messages().empty());
}

TEST_F(DbFlush, IndexWriteFailureNamesTheIndexFile) {
  storage::set_index_flush(index_flush);
  g_index_result = 1;
  DBSTATE.changed = 1;
  storage::dbflsh(1);
  EXPECT_EQ(core::DBSTAT, 2000);
  auto m = messages();
  EXPECT_TRUE(shown(m, 2053));
  EXPECT_FALSE(shown(m, 2051));
  EXPECT_FALSE(shown(m, 2052));
  EXPECT_EQ(DBSTATE.changed, 1);
}

TEST_F(DbFlush, CatalogShrinksOnWrite) {
  dir_.damaged_on_purpose();  // a catalog built by hand, not sound as a whole
  for (int t = 1; t <= 3; ++t) {
    core::setfield(storage::RELTAB.name[t], 8, "T");
    storage::RELTAB.col_count[t] = 1;
    storage::RELTAB.first_col[t] = static_cast<int16_t>(t);
  }
  storage::RELTAB.count = 3;
  storage::ATTTAB.count = 3;
  DBSTATE.changed = 1;
  storage::dbflsh(1);
  EXPECT_EQ(file("C:\\SALES1.QDF").size(), 1217u + 3 * 42 + 3 * 18);
  storage::RELTAB.count = 1;
  storage::ATTTAB.count = 1;
  DBSTATE.changed = 1;
  storage::dbflsh(1);
  EXPECT_EQ(file("C:\\SALES1.QDF").size(), 1217u + 42 + 18);
}

TEST_F(DbFlush, CloseLeavesEveryHandleClosed) {
  DBSTATE.changed = 1;
  storage::DBFLAG.multi_user = 1;
  storage::DBFLAG.locks = 4;
  storage::dbclos();
  EXPECT_TRUE(all_closed());
  EXPECT_EQ(DBSTATE.open_flag, 0);
  EXPECT_EQ(storage::DBFLAG.multi_user, 0);
  EXPECT_EQ(storage::DBFLAG.locks, 0);
  EXPECT_EQ(core::DBSTAT, 0);
  // With nothing open only the flags are cleared.
  storage::DBFLAG.locks = 2;
  core::DBSTAT = 7;
  int closes = fd_.calls(host::DosCall::Close);
  storage::dbclos();
  EXPECT_EQ(storage::DBFLAG.locks, 0);
  EXPECT_EQ(core::DBSTAT, 0);
  EXPECT_EQ(fd_.calls(host::DosCall::Close), closes);
}

}  // namespace
