// Compaction after table changes of the sample database: what several
// changes (one of them abandoned) left behind is given back with every row
// and definition kept, and a change whose indexes would pass the index
// file's 65,535-node ceiling writes the database anew instead.

#include <filesystem>
#include <string>
#include <vector>

#include "table_env.h"
#include "define/change/chgtab.h"
#include "expr/store/chkexp.h"
#include "storage/btree/btree.h"
#include "storage/check/dbchk.h"
#include "storage/files/fctl.h"
#include "core/le.h"
#include "core/msgsink.h"
#include "host/dos/faultdos.h"
#include "host/terminal/keyboard.h"
#include "storage/check/dbdamg.h"
#include "storage/commit/cmpswp.h"
#include "support/sweep.h"
#include "support/companion_run.h"
#include "support/sampledb.h"

namespace {

using namespace tabletest;
using define::TableWork;
using storage::RELTAB;

class CompactChangeTest : public TableEnv {
 protected:
  void SetUp() override {
    TableEnv::SetUp();
    storage::dbclos();
    storage::set_chkexp(expr::chkexp);
    qdtest::SampleDb s;
    ASSERT_TRUE(qdtest::build_sample_db("SAMPLE", s));
    storage::DBSTATE.msg_switch = 1;
  }
  void TearDown() override {
    storage::set_chkexp(nullptr);
    TableEnv::TearDown();
  }
  static void open() { ASSERT_EQ(storage::dbopen("SAMPLE", 6), 0); }
  // ITEMS's ID becomes TEXT 6 and PRICE gets an index: every row rewritten,
  // the indexes built anew beside the old ones.
  static void retype() { ASSERT_TRUE(retyped()); }
  static bool retyped() {
    TableWork.tableNo = 1;
    if (define::ldrel() != 0) return false;
    TableWork.colType[1] = 3;
    TableWork.colLength[1] = 6;
    define::coltxt(1);
    TableWork.colIndex[3] = -1;
    define::sctabl();
    return true;
  }
  // Commits the work area as the table change does, answering messages.
  static int commit() {
    int rc = -9;
    run(std::string(8, ' '), [&] { rc = define::edrel_commit(); });
    return rc;
  }
  // A companion on the closed database; the records it resets (messages,
  // settings, the hooks) are set up again for the table changes after it.
  static qdtest::CompanionRun companion(const std::string& cmd, const std::vector<std::string>& words,
                                        bool all = false) {
    qdtest::CompanionRun r = qdtest::run_companion(cmd, words, all);
    EXPECT_TRUE(qdtest::load_system_files({.msgprg = true, .settings = true, .pool = qdtest::SessionFiles::kNoPool}));
    storage::DBSTATE.msg_switch = 1;
    expr::set_screen_columns(define::scrcol);
    storage::set_chkexp(expr::chkexp);
    return r;
  }
  // Every table's rows and the definitions, as the companions list them.
  static std::string content() {
    std::string all = companion("schema", {"SAMPLE"}, true).out;
    std::string s = all;
    for (size_t at = 0; (at = all.find("Table ", at)) != std::string::npos; ++at) {
      if (at != 0 && all[at - 1] != '\n') continue;
      std::string name = all.substr(at + 6, all.find(',', at) - at - 6);
      s += name + "\n" + companion("dump", {"SAMPLE", name}).out;
    }
    return s;
  }
  static uintmax_t size(const char* f) { return std::filesystem::file_size(host::host_path(f)); }
};

TEST_F(CompactChangeTest, SeveralChangesOneAbandonedAreGivenBackWithEverythingKept) {
  open();
  retype();
  ASSERT_EQ(commit(), 0);
  storage::dbclos();
  // Abandoned: the index file cannot be written.
  {
    host::FaultDos faults(host::real_dos());
    faults.fail(host::DosCall::Write, host::kErrWriteFault, 0, -1, "SAMPLE3.QDF");
    host::set_dos(&faults);
    open();
    TableWork.tableNo = 2;
    ASSERT_EQ(define::ldrel(), 0);
    TableWork.colIndex[3] = -1;  // PEOPLE.NOTE
    define::sctabl();
    EXPECT_EQ(commit(), 1);
    storage::dbclos();
    host::set_dos(nullptr);
  }
  // A rename: the expression rows of the computed column follow it.
  open();
  TableWork.tableNo = 1;
  ASSERT_EQ(define::ldrel(), 0);
  core::setfield(TableWork.tableName, 8, "GOODS");
  ASSERT_EQ(commit(), 0);
  storage::dbclos();

  const std::string before = content();
  const uintmax_t rows = size("SAMPLE2.QDF"), index = size("SAMPLE3.QDF");
  qdtest::CompanionRun r = companion("compact", {"SAMPLE"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(companion("check", {"SAMPLE"}).status, 0);
  EXPECT_EQ(content(), before);
  // The old chain of ITEMS and its old indexes are gone.
  EXPECT_LT(size("SAMPLE2.QDF"), rows * 6 / 10);
  EXPECT_LT(size("SAMPLE3.QDF"), index * 6 / 10);
}

// The index file padded with dead nodes (zeros, as many table changes leave
// it) up to `nodes` nodes, all within the size the catalog gives.
void pad_index(int32_t nodes) {
  ASSERT_EQ(storage::dbopen("SAMPLE", 6), 0);
  storage::F3CTL.size = nodes * storage::kBtNodeBytes;
  storage::DBSTATE.changed = 1;
  storage::dbclos();
  std::filesystem::resize_file(host::host_path("SAMPLE3.QDF"), static_cast<uintmax_t>(nodes) * storage::kBtNodeBytes);
}

// Sets the node ceiling of the index build for one scope.
struct Ceiling {
  explicit Ceiling(int32_t nodes) { storage::set_btbuld_ceiling(nodes); }
  ~Ceiling() { storage::set_btbuld_ceiling(0); }
  Ceiling(const Ceiling&) = delete;
  Ceiling& operator=(const Ceiling&) = delete;
};

// A change whose new indexes would pass node 65,535 when appended: with
// room for exactly what the append takes it appends; with one node less it
// writes the database anew without the dead nodes and commits, giving the
// same tables and definitions as the append.  With a ceiling below what
// the live data takes (a small database meeting a lowered one), the change
// is refused with 269 and 341 and the database stays as it was.
TEST_F(CompactChangeTest, AChangePastTheNodeCeilingWritesTheDatabaseAnew) {
  std::string built[3];
  const char* const files[3] = {"SAMPLE1.QDF", "SAMPLE2.QDF", "SAMPLE3.QDF"};
  auto read = [&](int i) { return qdtest::read_file(host::host_path(files[i])); };
  auto put_back = [&] {
    for (int i = 0; i < 3; ++i) qdtest::write_file(host::host_path(files[i]), built[i]);
  };
  for (int i = 0; i < 3; ++i) built[i] = read(i);
  // What the plain change appends to the index file, in nodes.
  open();
  retype();
  const int32_t before = storage::F3CTL.size;
  ASSERT_EQ(commit(), 0);
  const int32_t appended = (storage::F3CTL.size - before) / storage::kBtNodeBytes;
  storage::dbclos();
  ASSERT_GT(appended, 0);
  put_back();

  std::string appended_content;
  uintmax_t anew_index = 0, appended_rows = 0;
  for (int32_t room : {appended, appended - 1}) {
    SCOPED_TRACE("room for " + std::to_string(room) + " nodes, the change appends " + std::to_string(appended));
    put_back();
    pad_index(storage::kBtMaxNode - room);
    ASSERT_EQ(companion("check", {"SAMPLE"}).status, 0);
    const uintmax_t rows_before = size("SAMPLE2.QDF");
    open();
    retype();
    new_screens();
    EXPECT_EQ(commit(), 0);
    EXPECT_EQ(storage::DBSTATE.open_flag & 1, 1) << "the session goes on with the database open";
    for (const qdtest::Snapshot& shot : new_screens())
      for (int m : {269, 341}) EXPECT_FALSE(shot.contains(msg_head(m))) << m << "\n" << shot.rows[0];
    storage::dbclos();
    EXPECT_EQ(companion("check", {"SAMPLE"}).status, 0);
    for (const char* f : {"SAMPLE0.QDN", "SAMPLE1.QDN", "SAMPLE2.QDN", "SAMPLE3.QDN", "SAMPLE0.QD$"})
      EXPECT_FALSE(std::filesystem::exists(host::host_path(f))) << f << " left behind";
    if (room == appended) {
      // Appended: the index file reaches the ceiling exactly.
      EXPECT_EQ(size("SAMPLE3.QDF"), uintmax_t{storage::kBtMaxNode} * storage::kBtNodeBytes);
      EXPECT_GT(size("SAMPLE2.QDF"), rows_before);
      appended_rows = size("SAMPLE2.QDF");
      appended_content = content();
    } else {
      // Written anew: the dead nodes and the old rows of ITEMS are gone.
      anew_index = size("SAMPLE3.QDF");
      EXPECT_LT(anew_index, built[2].size());
      EXPECT_LT(size("SAMPLE2.QDF"), appended_rows);
      EXPECT_EQ(content(), appended_content);
    }
  }

  // The live data meets a lowered ceiling: exactly at it the change goes
  // through; one node below it, it is refused and nothing changes.
  const int32_t live = static_cast<int32_t>(anew_index / storage::kBtNodeBytes);
  for (int32_t ceiling : {live, live - 1}) {
    SCOPED_TRACE("ceiling " + std::to_string(ceiling) + ", the live indexes take " + std::to_string(live));
    put_back();
    Ceiling lowered(ceiling);
    open();
    retype();
    new_screens();
    const int rc = commit();
    bool refused = false, kept = false;
    for (const qdtest::Snapshot& shot : new_screens()) {
      refused = refused || shot.contains(msg_head(269));
      kept = kept || shot.contains(msg_head(341));
    }
    storage::dbclos();
    if (ceiling == live) {
      EXPECT_EQ(rc, 0);
      EXPECT_FALSE(refused);
      EXPECT_EQ(size("SAMPLE3.QDF"), anew_index);
    } else {
      EXPECT_EQ(rc, 1);
      EXPECT_TRUE(refused) << "269 was not shown";
      EXPECT_TRUE(kept) << "341 was not shown";
      for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(read(i).substr(0, built[i].size()) == built[i]) << files[i] << " changed";
      EXPECT_TRUE(read(0) == built[0]);
      for (const char* f : {"SAMPLE0.QDN", "SAMPLE1.QDN", "SAMPLE2.QDN", "SAMPLE3.QDN", "SAMPLE0.QD$"})
        EXPECT_FALSE(std::filesystem::exists(host::host_path(f))) << f << " left behind";
    }
    EXPECT_EQ(companion("check", {"SAMPLE"}).status, 0);
  }
}

// A change written anew that fails before its commit leaves every file as
// it was and says why: a full disk with the room the new files take (361),
// a failing write (341), and a row chain of another table found damaged on
// the way (350: the database is read only from then on).  The session goes
// on with the old catalog.
TEST_F(CompactChangeTest, AChangeWrittenAnewThatFailsLeavesTheDatabaseOld) {
  const char* const files[3] = {"SAMPLE1.QDF", "SAMPLE2.QDF", "SAMPLE3.QDF"};
  auto read = [&](int i) { return qdtest::read_file(host::host_path(files[i])); };
  pad_index(storage::kBtMaxNode - 20);
  std::string padded[3];
  for (int i = 0; i < 3; ++i) padded[i] = read(i);
  struct Case {
    const char* what;
    int message;
  } cases[] = {{"full disk", 361}, {"write fault", 341}, {"damaged chain", 350}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int i = 0; i < 3; ++i) qdtest::write_file(host::host_path(files[i]), padded[i]);
    std::string want[3] = {padded[0], padded[1], padded[2]};
    if (c.message == 350) {
      // PEOPLE's second row links back to a row that is not its first: the
      // open (which reads each table's last row) does not see it.
      dir_.damaged_on_purpose();
      open();
      const int32_t first = RELTAB.first_row[2];
      storage::dbclos();
      std::string& rows = want[1];
      const int32_t second = static_cast<int32_t>(core::get32(reinterpret_cast<const uint8_t*>(rows.data()) + first - 1));
      core::put32(reinterpret_cast<uint8_t*>(rows.data()) + second - 1 + 4, first + 2);
      qdtest::write_file(host::host_path(files[1]), rows);
    }
    host::FaultDos faults(host::real_dos());
    if (c.message == 361) faults.short_transfer(host::DosCall::Write, 0, 0, -1, "SAMPLE2.QDN");
    if (c.message == 341) faults.fail(host::DosCall::Write, host::kErrWriteFault, 0, -1, "SAMPLE3.QDN");
    host::set_dos(&faults);
    open();
    ASSERT_EQ(storage::DBDAMG.damaged, 0);
    retype();
    new_screens();
    EXPECT_EQ(commit(), 1);
    host::set_dos(nullptr);
    std::string said;
    for (const qdtest::Snapshot& shot : new_screens()) said += shot.rows[0] + "\n";
    EXPECT_NE(said.find(msg_head(c.message)), std::string::npos) << said;
    if (c.message == 361) {
      // The room: a number of bytes, at least the live rows'.
      const size_t at = said.find(msg_head(361)) + msg_head(361).size();
      EXPECT_GT(std::stoll(said.substr(at)), 180000) << said;
    }
    for (int m : {269, 361, 341, 350}) {
      if (m != c.message) {
        EXPECT_EQ(said.find(msg_head(m)), std::string::npos) << m << "\n" << said;
      }
    }
    // The catalog in memory is the old one; the database is open (read only
    // after damage).
    EXPECT_EQ(storage::DBSTATE.open_flag & 1, 1);
    EXPECT_EQ(std::string(RELTAB.name[1], 8), "ITEMS   ");
    EXPECT_EQ(RELTAB.count, 4);
    EXPECT_EQ(storage::DBDAMG.damaged, c.message == 350 ? 1 : 0);
    storage::dbclos();
    for (int i = 0; i < 3; ++i)
      EXPECT_TRUE(read(i).substr(0, want[i].size()) == want[i]) << files[i] << " changed";
    EXPECT_TRUE(read(0) == want[0]);
    for (const char* f : {"SAMPLE0.QDN", "SAMPLE1.QDN", "SAMPLE2.QDN", "SAMPLE3.QDN", "SAMPLE0.QD$"})
      EXPECT_FALSE(std::filesystem::exists(host::host_path(f))) << f << " left behind";
    if (c.message != 350) {
      EXPECT_EQ(companion("check", {"SAMPLE"}).status, 0);
    }
  }
}

// ---- a change written anew, interrupted ------------------------------------

// The change past the node ceiling interrupted at every call that changes a
// file: each kind of failing call from its k-th call on, a real SIGKILL
// before the k-th changing call, a kill inside a write (torn), and a power
// loss at the k-th (what was not durable dropped, or half kept; also with
// the directory entries not yet durable undone).  Opened as the program
// opens it (which finishes a swap left unfinished), the database holds the
// old table or the changed one, whole, and checks clean.  `make test` tries
// a sample of the points; `make crash-sweep` every one.
class ChangeCompactInterruptTest : public CompactChangeTest {
 public:
  void SetUp() override {
    CompactChangeTest::SetUp();
    if (HasFatalFailure()) return;
    index_live_ = read(2);
    pad_index(kPadded);
    for (int i = 0; i < 2; ++i) old_[i] = read(i);
  }
  static std::string read(int i) { return qdtest::read_file(host::host_path(kFiles[i])); }
  // The database as padded (the dead nodes a sparse tail), nothing beside it.
  void restore() {
    storage::dbclos();
    for (int i = 0; i < 2; ++i) qdtest::write_file(host::host_path(kFiles[i]), old_[i]);
    qdtest::write_file(host::host_path(kFiles[2]), index_live_);
    std::filesystem::resize_file(host::host_path(kFiles[2]), uintmax_t{kPadded} * storage::kBtNodeBytes);
    for (const char* f : kLeft) std::remove(host::host_path(f).c_str());
  }
  // The change, from the database as stored.
  static void change() {
    // Every message the open, the change and the close show is answered.
    run(std::string(16, ' '), [] {
      if (storage::dbopen("SAMPLE", 6) == 0 && retyped()) (void)define::edrel_commit();
      storage::dbclos();
    });
  }
  // "old" or "new" (the change written anew), or what is wrong.
  std::string state() {
    host::set_dos(nullptr);
    while (host::kb_peek() >= 0) host::kb_read();
    storage::dbclos();
    // The open's messages (440 for a swap it finished) are noted, not shown.
    core::MessageSink sink;
    sink.errmsg = [](int) {};
    core::set_message_sink(sink);
    const int opened = storage::dbopen("SAMPLE", 6);
    core::set_message_sink(core::MessageSink{});
    if (opened != 0) return "cannot open: " + storage::cmpwhy();
    std::string s = "neither old nor new";
    int idx = 0;
    const int t = storage::ifind(RELTAB.name + 1, RELTAB.count, "ITEMS   ", 8, idx);
    if (t != 0 && RELTAB.row_count[t] == 3000 && RELTAB.count == 4) {
      const int first = RELTAB.first_col[t];
      if (t == 1 && storage::ATTTAB.type[first] == 1 && storage::ATTTAB.root[first + 2] == 0) s = "old";
      if (t == 4 && storage::ATTTAB.type[first] == 3 && storage::ATTTAB.root[first + 2] > 0) s = "new";
    }
    storage::dbclos();
    if (s == "new" && size("SAMPLE3.QDF") >= uintmax_t{kPadded} * storage::kBtNodeBytes)
      s = "new, but appended to the padded index file";
    for (const char* f : kLeft)
      if (std::filesystem::exists(host::host_path(f))) return s + ", and " + f + " left behind";
    qdtest::CompanionRun check = companion("check", {"SAMPLE"});
    if (check.status != 0) return s + ", check: " + check.out + check.err;
    return s;
  }
  // The calls that change a file in a clean run, as the power-loss double
  // counts them.
  int changing_calls() {
    restore();
    host::FaultDos counter(host::real_dos());
    counter.watch_power();
    host::set_dos(&counter);
    change();
    host::set_dos(nullptr);
    EXPECT_EQ(state(), "new");
    return counter.changing_calls();
  }

  static constexpr int32_t kPadded = storage::kBtMaxNode - 20;
  static constexpr const char* kFiles[3] = {"SAMPLE1.QDF", "SAMPLE2.QDF", "SAMPLE3.QDF"};
  static constexpr const char* kLeft[5] = {"SAMPLE0.QDN", "SAMPLE1.QDN", "SAMPLE2.QDN", "SAMPLE3.QDN", "SAMPLE0.QD$"};
  std::string old_[2], index_live_;
};

TEST_F(ChangeCompactInterruptTest, FailingCallsLeaveOldOrNewWhole) {
  restore();
  const qdtest::CallCounts n = qdtest::count_dos_calls([] { change(); });
  ASSERT_EQ(state(), "new");
  std::vector<qdtest::FailKind> kinds = qdtest::fail_kinds();
  kinds.push_back({"delete error", host::DosCall::Unlink, host::kErrAccessDenied});
  for (const qdtest::FailKind& kind : kinds) {
    for (int k : qdtest::sweep_points(n[kind.call], std::string("change written anew, ") + kind.what)) {
      SCOPED_TRACE(std::string(kind.what) + " from call " + std::to_string(k));
      restore();
      host::FaultDos faults(host::real_dos());
      qdtest::arm(faults, kind, k);
      host::set_dos(&faults);
      change();
      host::set_dos(nullptr);
      const std::string st = state();
      EXPECT_TRUE(st == "old" || st == "new") << st;
    }
  }
}

// The change as the sweeps run it, with the files set up before each point
// and judged after it.
qdtest::SweepWork change_anew(ChangeCompactInterruptTest& t) {
  return {[&t] { t.restore(); }, [] { ChangeCompactInterruptTest::change(); }, [&t] { return t.state(); }};
}

TEST_F(ChangeCompactInterruptTest, KilledOrTornLeavesOldOrNewWhole) {
  const int n = changing_calls();
  ASSERT_GT(n, 20);
  qdtest::sweep_kills(n, "change written anew", change_anew(*this));
}

TEST_F(ChangeCompactInterruptTest, PowerLossLeavesOldOrNewWhole) {
  qdtest::sweep_power_losses(changing_calls(), "change written anew", change_anew(*this));
}

// The power loss that also undoes the directory entries not yet made
// durable (new files gone, deleted ones back).
TEST_F(ChangeCompactInterruptTest, PowerLossWithTheDirectoryLeavesOldOrNewWhole) {
  qdtest::sweep_directory_losses("change written anew", change_anew(*this));
}

}  // namespace
