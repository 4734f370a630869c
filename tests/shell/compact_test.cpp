// --compact on the sample database (deleted and moved rows, VARTEXT, lists
// of repeated keys, a computed column), on a database with computed columns
// of every result type, rules and views, and on small edge databases: what is
// kept (every table's rows and the definitions), what is given back, a
// second compaction changing no byte, and the refusals.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/shared.h"
#include "core/msgsink.h"
#include "core/text.h"
#include "host/dos/dos.h"
#include "host/dos/forwarddos.h"
#include "shell/companions/companion.h"
#include "shell/companions/wrcomp.h"
#include "core/le.h"
#include "storage/catalog/catalog.h"
#include "storage/commit/cmpswp.h"
#include "storage/commit/dbcmpt.h"
#include "storage/files/dbfile.h"
#include "host/dos/faultdos.h"
#include "storage/files/dbstate.h"
#include "shell/export_env.h"
#include "storage/rows/rowstore.h"
#include "support/companion_run.h"
#include "support/qdrun.h"
#include "support/sampledb.h"
#include "support/test_session.h"
#include "storage/btree/btindex.h"

namespace {

const char* const kFiles[3] = {"SAMPLE1.QDF", "SAMPLE2.QDF", "SAMPLE3.QDF"};

// What must not change: every table's rows and the definitions.
struct Content {
  std::string schema;
  std::vector<std::string> dumps;
};
Content content(const std::string& db) {
  Content c;
  qdtest::CompanionRun s = qdtest::run_companion("schema", {db}, true);
  EXPECT_EQ(s.status, 0) << s.err;
  c.schema = s.out;
  // Every table the listing names, the system tables too.
  for (size_t at = 0; (at = s.out.find("Table ", at)) != std::string::npos; ++at) {
    if (at != 0 && s.out[at - 1] != '\n') continue;
    std::string name = s.out.substr(at + 6, s.out.find(',', at) - at - 6);
    qdtest::CompanionRun d = qdtest::run_companion("dump", {db, name});
    EXPECT_EQ(d.status, 0) << name << d.err;
    c.dumps.push_back(name + "\n" + d.out);
  }
  return c;
}
void expect_clean(const std::string& db) {
  qdtest::CompanionRun r = qdtest::run_companion("check", {db});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
}

class CompactTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(qdtest::start_with_sample(dir_.path()));
    host::flush_files();
    ::unsetenv(shell::kPasswordVariable);
  }
  void TearDown() override { ::unsetenv(shell::kPasswordVariable); }

  std::string bytes(int i) const { return qdtest::read_file(dir_.file(kFiles[i])); }

  qdtest::TempDir dir_;
};

TEST_F(CompactTest, KeepsEveryRowAndDefinitionAndGivesBackTheDeadSpace) {
  const Content before = content("SAMPLE");
  ASSERT_GE(before.dumps.size(), 4u);
  const std::string rows0 = bytes(1), index0 = bytes(2);
  qdtest::CompanionRun r = qdtest::run_companion("compact", {"SAMPLE"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string rows1 = bytes(1), index1 = bytes(2);
  EXPECT_LT(rows1.size(), rows0.size());
  EXPECT_EQ(r.out, "SAMPLE: 4 tables, 3042 rows; row file " + std::to_string(rows0.size()) + " \u2192 " +
                       std::to_string(rows1.size()) + " bytes, index file " + std::to_string(index0.size()) +
                       " \u2192 " + std::to_string(index1.size()) + " bytes\n");
  expect_clean("SAMPLE");
  const Content after = content("SAMPLE");
  EXPECT_EQ(after.schema, before.schema);
  EXPECT_EQ(after.dumps, before.dumps);
  // Nothing is left beside the three files.
  for (const char* f : {"SAMPLE0.QDN", "SAMPLE1.QDN", "SAMPLE2.QDN", "SAMPLE3.QDN", "SAMPLE0.QD$", "SAMPLE1.QD$"})
    EXPECT_FALSE(qdtest::file_exists(dir_.file(f))) << f;

  // Compacted again: not a byte changes.
  const std::string cat1 = bytes(0);
  qdtest::CompanionRun again = qdtest::run_companion("compact", {"SAMPLE"});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_TRUE(bytes(0) == cat1);
  EXPECT_TRUE(bytes(1) == rows1);
  EXPECT_TRUE(bytes(2) == index1);
}


// Computed columns of every result type, rules and views (the export
// tests' database), with rows of ITEMS deleted so that every table after
// it, the rules, the view tables and the expressions among them, moves:
// every row and definition is kept, the database checks clean, and a
// second compaction writes the same bytes.
class CompactRulesViewsTest : public exptest::ExportTest {};

TEST_F(CompactRulesViewsTest, KeepsTheRulesViewsAndComputedColumns) {
  ASSERT_TRUE(open_sales());
  const int items = table_no("ITEMS");
  ASSERT_GT(storage::RELTAB.row_count[items], 2);
  int32_t a = storage::RELTAB.first_row[items];
  for (int k = 0; k < 3; ++k) {
    storage::ROWWRK.current = a;
    int pos = 0, words = 0;
    storage::getrow(1, a, pos, words);
    ASSERT_EQ(core::DBSTAT, 0);
    if (k != 1) storage::delrow(items, pos);
    ASSERT_EQ(core::DBSTAT, 0);
  }
  storage::DBSTATE.changed = 1;
  close_sales();
  expect_clean("SALES");
  const Content before = content("SALES");
  for (const char* listed : {"Rule ", "View V2", "View V3", "View V4", "TOTAL", "SYSRULES", "SYSVIEWS", "SYSVCOND",
                             "COMPCOLS"})
    EXPECT_NE(before.schema.find(listed), std::string::npos) << listed << " not in\n" << before.schema;
  auto file = [](int d) { return qdtest::read_file(host::host_path(("SALES" + std::to_string(d) + ".QDF").c_str())); };
  const std::string rows0 = file(2);

  qdtest::CompanionRun r = qdtest::run_companion("compact", {"SALES"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_LT(file(2).size(), rows0.size());
  expect_clean("SALES");
  const Content after = content("SALES");
  EXPECT_EQ(after.schema, before.schema);
  EXPECT_EQ(after.dumps, before.dumps);

  std::string once[3];
  for (int d = 1; d <= 3; ++d) once[d - 1] = file(d);
  ASSERT_EQ(qdtest::run_companion("compact", {"SALES"}).status, 0);
  for (int d = 1; d <= 3; ++d) EXPECT_TRUE(file(d) == once[d - 1]) << "SALES" << d << ".QDF changed";
}

// The compacted row file byte for byte, against a hand-built image: each
// live row (a deleted one left out) at the size a fresh append gives it,
// its header linking it to the rows before and after it in its table, the
// tables one after the other.
TEST_F(CompactTest, TheCompactedRowFileHoldsEachLiveRowWithItsLinks) {
  ASSERT_EQ(storage::dbmake("BYTES", 5), 0);
  qdtest::add_catalog_table("T", {{"A", 1}, {"B", 1}});
  qdtest::add_catalog_table("U", {{"C", 1}});
  storage::RelTab& rel = storage::RELTAB;
  auto append = [&](int t, std::vector<int32_t> values) {
    std::vector<int16_t> w(2 * values.size());
    for (size_t i = 0; i < values.size(); ++i) core::put32(reinterpret_cast<uint8_t*>(w.data() + 2 * i), values[i]);
    storage::addrow(1, rel.last_row[t], w.data(), static_cast<int>(w.size()));
    ASSERT_EQ(core::DBSTAT, 0);
    if (rel.first_row[t] == 0) rel.first_row[t] = rel.last_row[t];
    ++rel.row_count[t];
  };
  append(1, {1, 10});
  append(2, {5});
  append(1, {2, 20});
  append(1, {3, 30});
  // The middle row of T deleted.
  int32_t a = rel.first_row[1];
  int pos = 0, words = 0;
  storage::getrow(1, a, pos, words);
  storage::ROWWRK.current = a;
  storage::getrow(1, a, pos, words);
  storage::delrow(1, pos);
  ASSERT_EQ(core::DBSTAT, 0);
  storage::DBSTATE.changed = 1;
  storage::dbclos();
  expect_clean("BYTES");

  ASSERT_EQ(qdtest::run_companion("compact", {"BYTES"}).status, 0);
  expect_clean("BYTES");
  std::string want;
  auto row = [&](int32_t next, int32_t prev, std::vector<int32_t> values) {
    uint8_t b[4];
    for (int32_t v : {next, prev}) {
      core::put32(b, v);
      want.append(reinterpret_cast<char*>(b), 4);
    }
    core::put16(b, static_cast<int16_t>(4 * values.size()));
    want.append(reinterpret_cast<char*>(b), 2);
    for (int32_t v : values) {
      core::put32(b, v);
      want.append(reinterpret_cast<char*>(b), 4);
    }
  };
  row(19, 0, {1, 10});  // T's first row at 1, the next at 1 + 10 + 8
  row(0, 1, {3, 30});   // at 19
  row(0, 0, {5});       // U's row at 37
  EXPECT_EQ(qdtest::read_file(dir_.file("BYTES2.QDF")), want);
}

// A database of no tables, and one whose tables have no rows (one of them
// indexed): both compact, check clean, and compact again to the same bytes.
TEST_F(CompactTest, EmptyDatabasesAndTablesWithoutRows) {
  ASSERT_EQ(storage::dbmake("EMPTY", 5), 0);
  storage::DBSTATE.changed = 1;
  storage::dbclos();
  ASSERT_EQ(storage::dbmake("NOROWS", 6), 0);
  qdtest::add_catalog_table("FIRST", {{"A", 1}, {"B", 3}});
  qdtest::add_catalog_table("SECOND", {{"C", 2}});
  storage::btinit(storage::ATTTAB.root[1]);
  storage::DBSTATE.changed = 1;
  storage::dbclos();
  for (const char* db : {"EMPTY", "NOROWS"}) {
    SCOPED_TRACE(db);
    expect_clean(db);
    const Content before = content(db);
    qdtest::CompanionRun r = qdtest::run_companion("compact", {db});
    ASSERT_EQ(r.status, 0) << r.err;
    expect_clean(db);
    EXPECT_EQ(content(db).schema, before.schema);
    std::string files[3];
    for (int d = 0; d < 3; ++d) files[d] = qdtest::read_file(dir_.file(std::string(db) + std::to_string(d + 1) + ".QDF"));
    // A file of no rows or nodes holds the one zero byte of a new database.
    EXPECT_EQ(files[1], std::string(1, '\0'));
    if (std::string(db) == "EMPTY") {
      EXPECT_EQ(files[2], std::string(1, '\0'));
    }
    ASSERT_EQ(qdtest::run_companion("compact", {db}).status, 0);
    for (int d = 0; d < 3; ++d)
      EXPECT_TRUE(qdtest::read_file(dir_.file(std::string(db) + std::to_string(d + 1) + ".QDF")) == files[d]) << d;
  }
}

// Reports a drive with `free` bytes free.
class SmallDisk : public host::ForwardDos {
 public:
  SmallDisk(host::Dos& inner, int64_t free) : ForwardDos(inner), free_(free) {}
  int disk_free(int drive, host::DiskFree* out) override {
    int rc = ForwardDos::disk_free(drive, out);
    out->bytes_per_sector = 512;
    out->sectors_per_cluster = 1;
    out->free_clusters = static_cast<uint16_t>(free_ / 512);
    return rc;
  }

 private:
  int64_t free_;
};

// Each refusal says why, has its status, and changes nothing: the three
// files are as they were and nothing is left beside them.
TEST_F(CompactTest, RefusalsSayWhyAndChangeNothing) {
  const std::string cat0 = bytes(0);
  std::string damaged = cat0;
  damaged[1217 + 28] = static_cast<char>(damaged[1217 + 28] + 1);  // ITEMS's row count
  struct Case {
    const char* what;
    int status;
    std::string reason;
  } cases[] = {
      {"held", 2, "qddefine: cannot open the database SAMPLE: the catalog file C:\\SAMPLE1.QDF is in use by another program\n"},
      {"damaged", 1, "qddefine: the database SAMPLE has problems and is not compacted (qddefine --check SAMPLE lists them); nothing changed\n"},
      {"wrong password", 1, "qddefine: wrong password (the owner password of SAMPLE); nothing changed\n"},
      {"no room", 1, "qddefine: not enough free disk space to compact SAMPLE: the new files need up to "},
      {"read fails", 2, "qddefine: cannot open the database SAMPLE: the row file C:\\SAMPLE2.QDF cannot be read\n"},
      {"write fails", 1, "qddefine: cannot compact SAMPLE: the new row file C:\\SAMPLE2.QDN cannot be written; nothing changed\n"},
      {"index write fails", 1, "qddefine: cannot compact SAMPLE: the index of column ID of table ITEMS cannot be written to the new index file C:\\SAMPLE3.QDN; nothing changed\n"},
      {"commit fails", 1, "qddefine: cannot compact SAMPLE: the new files cannot be made durable; nothing changed\n"},
      {"marker fails", 1, "qddefine: cannot compact SAMPLE: the marker C:\\SAMPLE0.QDN cannot be written; nothing changed\n"},
      {"usage", 2, "qddefine: --compact wants one database name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string what = c.what;
    std::string want[3] = {what == "damaged" ? damaged : cat0, bytes(1), bytes(2)};
    qdtest::write_file(dir_.file(kFiles[0]), want[0]);
    int held = -1;
    host::FaultDos faults(host::real_dos());
    SmallDisk small(host::real_dos(), 100000);
    if (what == "held") held = host::dos().open("C:\\SAMPLE1.QDF", host::kAccessRead | host::kShareDenyNone);
    if (what == "wrong password") {
      ASSERT_EQ(storage::dbopen("SAMPLE", 6), 0);
      core::setfield(storage::DBSTATE.owner_pw, 8, "OWNER");
      storage::DBSTATE.changed = 1;
      storage::dbclos();
      for (int i = 0; i < 3; ++i) want[i] = bytes(i);
      ::setenv(shell::kPasswordVariable, "OTHER", 1);
    }
    if (what == "no room") host::set_dos(&small);
    if (what == "read fails") {
      // Past the reads of the open (which would find the database damaged):
      // those of the check before the copy fail.
      host::FaultDos counter(host::real_dos());
      host::set_dos(&counter);
      EXPECT_EQ(storage::dbopen("SAMPLE", 6), 0);
      storage::dbclos();
      host::set_dos(nullptr);
      faults.fail(host::DosCall::Read, host::kErrReadFault, counter.calls(host::DosCall::Read), -1, "SAMPLE2.QDF");
    }
    if (what == "write fails") faults.fail(host::DosCall::Write, host::kErrWriteFault, 0, -1, "SAMPLE2.QDN");
    if (what == "index write fails") faults.fail(host::DosCall::Write, host::kErrWriteFault, 0, -1, "SAMPLE3.QDN");
    if (what == "commit fails") faults.fail(host::DosCall::Commit, host::kErrWriteFault, 0, -1, ".QDN");
    if (what == "marker fails") faults.fail(host::DosCall::Replace, host::kErrAccessDenied, 0, -1, "SAMPLE0.QD$");
    if (what.find("fails") != std::string::npos) host::set_dos(&faults);
    qdtest::CompanionRun r = qdtest::run_companion("compact", what == "usage" ? std::vector<std::string>{}
                                                                              : std::vector<std::string>{"SAMPLE"});
    host::set_dos(nullptr);
    if (held >= 0) host::dos().close(held);
    ::unsetenv(shell::kPasswordVariable);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err.substr(0, c.reason.size()), c.reason);
    EXPECT_EQ(r.out, "");
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(bytes(i) == want[i]) << kFiles[i] << " changed";
    for (const char* f : {"SAMPLE0.QDN", "SAMPLE1.QDN", "SAMPLE2.QDN", "SAMPLE3.QDN", "SAMPLE0.QD$"})
      EXPECT_FALSE(qdtest::file_exists(dir_.file(f))) << f << " left behind";
    // Nothing of the database is held any longer.
    for (const char* f : {"C:\\SAMPLE1.QDF", "C:\\SAMPLE2.QDF", "C:\\SAMPLE3.QDF"}) {
      const int h = host::dos().open(f, host::kAccessReadWrite | host::kShareDenyAll);
      EXPECT_GE(h, 0) << f << " is still held";
      if (h >= 0) (void)host::dos().close(h);
    }
  }
}

TEST_F(CompactTest, TheOwnerPasswordGrantsIt) {
  ASSERT_EQ(storage::dbopen("SAMPLE", 6), 0);
  core::setfield(storage::DBSTATE.owner_pw, 8, "OWNER");
  storage::DBSTATE.changed = 1;
  storage::dbclos();
  ::setenv(shell::kPasswordVariable, "owner", 1);
  qdtest::CompanionRun r = qdtest::run_companion("compact", {"SAMPLE"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("owner"), std::string::npos) << "the password was printed";
  expect_clean("SAMPLE");
}

// Kills a compaction in a child process when it reaches step `at`.
int g_kill_at = 0;
void kill_at(int step) {
  if (step == g_kill_at) ::kill(::getpid(), SIGKILL);
}
void killed_compaction(int at) {
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    g_kill_at = at;
    storage::set_compact_hook(kill_at);
    qdtest::run_companion("compact", {"SAMPLE"});
    ::_exit(3);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

// Killed after its commit: the read-only companions refuse (status 2,
// saying how to finish it); the interactive open finishes it and says so.
TEST_F(CompactTest, AnInterruptedCompactionIsFinishedByTheNextOpen) {
  const Content before = content("SAMPLE");
  killed_compaction(4);
  ASSERT_TRUE(qdtest::file_exists(dir_.file("SAMPLE0.QDN")));
  for (const char* cmd : {"check", "schema", "dump"}) {
    qdtest::CompanionRun r = qdtest::run_companion(cmd, std::string(cmd) == "dump" ? std::vector<std::string>{"SAMPLE", "ITEMS"}
                                                                                    : std::vector<std::string>{"SAMPLE"});
    EXPECT_EQ(r.status, 2) << cmd;
    EXPECT_EQ(r.err,
              "qddefine: cannot open the database SAMPLE: an interrupted compaction is not finished (run qddefine "
              "--compact SAMPLE again or open the database in the program)\n")
        << cmd;
  }
  std::vector<int> shown;
  core::MessageSink sink;
  static std::vector<int>* g_shown = nullptr;
  g_shown = &shown;
  sink.errmsg = [](int n) { g_shown->push_back(n); };
  core::set_message_sink(sink);
  ASSERT_EQ(storage::dbopen("SAMPLE", 6), 0);
  storage::dbclos();
  core::set_message_sink(core::MessageSink{});
  EXPECT_EQ(shown, std::vector<int>{440});
  EXPECT_FALSE(qdtest::file_exists(dir_.file("SAMPLE0.QDN")));
  expect_clean("SAMPLE");
  const Content after = content("SAMPLE");
  EXPECT_EQ(after.schema, before.schema);
  EXPECT_EQ(after.dumps, before.dumps);
}

// Killed after its commit, then compacted again: the command finishes the
// swap first and says so, then compacts the (already compacted) database
// to the same bytes.
TEST_F(CompactTest, CompactAgainFinishesAnInterruptedSwapFirst) {
  killed_compaction(4);
  qdtest::CompanionRun r = qdtest::run_companion("compact", {"SAMPLE"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "qddefine: an interrupted compaction of SAMPLE was finished first\n");
  EXPECT_FALSE(qdtest::file_exists(dir_.file("SAMPLE0.QDN")));
  expect_clean("SAMPLE");
}

// Killed before its commit: the database is the old one and reads as
// ever; the next compaction clears what was left and does the work.
TEST_F(CompactTest, ACompactionKilledBeforeItsCommitLeavesTheOldDatabase) {
  std::string old[3];
  for (int i = 0; i < 3; ++i) old[i] = bytes(i);
  killed_compaction(3);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(bytes(i) == old[i]);
  EXPECT_FALSE(qdtest::file_exists(dir_.file("SAMPLE0.QDN")));
  expect_clean("SAMPLE");
  qdtest::CompanionRun r = qdtest::run_companion("compact", {"SAMPLE"});
  EXPECT_EQ(r.status, 0) << r.err;
  for (const char* f : {"SAMPLE1.QDN", "SAMPLE2.QDN", "SAMPLE3.QDN"})
    EXPECT_FALSE(qdtest::file_exists(dir_.file(f))) << f;
  expect_clean("SAMPLE");
}

// A marker that is no marker (damaged): nothing is guessed, the open is
// refused and every file stays as it is.
TEST_F(CompactTest, ADamagedMarkerRefusesTheOpen) {
  dir_.damaged_on_purpose();  // damaged on purpose
  qdtest::write_file(dir_.file("SAMPLE0.QDN"), std::string(36, 'x'));
  qdtest::CompanionRun r = qdtest::run_companion("compact", {"SAMPLE"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err,
            "qddefine: cannot open the database SAMPLE: an interrupted compaction cannot be finished: the marker "
            "C:\\SAMPLE0.QDN of an interrupted compaction cannot be read\n");
  EXPECT_TRUE(qdtest::file_exists(dir_.file("SAMPLE0.QDN")));
  EXPECT_EQ(qdtest::run_companion("check", {"SAMPLE"}).status, 2);
}

// The reason an open could not finish a swap is that open's only: the
// next open that fails for another reason says that one.
TEST_F(CompactTest, TheReasonOfAnUnfinishedSwapIsNotKeptForTheNextOpen) {
  qdtest::write_file(dir_.file("SAMPLE0.QDN"), std::string(36, 'x'));
  EXPECT_EQ(qdtest::run_companion("compact", {"SAMPLE"}).status, 2);
  std::remove(dir_.file("SAMPLE0.QDN").c_str());
  int held = host::dos().open("C:\\SAMPLE1.QDF", host::kAccessRead | host::kShareDenyNone);
  ASSERT_GE(held, 0);
  qdtest::CompanionRun r = qdtest::run_companion("compact", {"SAMPLE"});
  (void)host::dos().close(held);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "qddefine: cannot open the database SAMPLE: the catalog file C:\\SAMPLE1.QDF is in use by another program\n");
}

}  // namespace
