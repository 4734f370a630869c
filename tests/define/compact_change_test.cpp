// Compaction after table changes of the sample database: what several
// changes (one of them abandoned at the node ceiling) left behind is given
// back with every row and definition kept, and a change refused at the
// index file's 65,535-node ceiling (269) goes through once the database is
// compacted.
#include <filesystem>
#include <string>
#include <vector>

#include "table_env.h"
#include "define/change/chgtab.h"
#include "expr/store/chkexp.h"
#include "storage/btree/btree.h"
#include "storage/check/dbchk.h"
#include "storage/files/fctl.h"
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
  static void retype() {
    TableWork.tableNo = 1;
    ASSERT_EQ(define::ldrel(), 0);
    TableWork.colType[1] = 3;
    TableWork.colLength[1] = 6;
    define::coltxt(1);
    TableWork.colIndex[3] = -1;
    define::sctabl();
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
  // Abandoned at the node ceiling (the index file's end set just below it).
  open();
  TableWork.tableNo = 2;
  ASSERT_EQ(define::ldrel(), 0);
  TableWork.colIndex[3] = -1;  // PEOPLE.NOTE
  define::sctabl();
  const int32_t kept = storage::F3CTL.size;
  storage::F3CTL.size = (storage::kBtMaxNode - 1) * storage::kBtNodeBytes;
  EXPECT_EQ(commit(), 1);
  storage::F3CTL.size = kept;
  storage::dbclos();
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

TEST_F(CompactChangeTest, AChangeRefusedAtTheNodeCeilingGoesThroughAfterACompaction) {
  // The index file holds dead nodes up to 20 below the ceiling (as many
  // table changes leave it), all within the size the catalog gives.
  open();
  const uintmax_t live_index = size("SAMPLE3.QDF");
  storage::F3CTL.size = (storage::kBtMaxNode - 20) * storage::kBtNodeBytes;
  storage::DBSTATE.changed = 1;
  storage::dbclos();
  std::filesystem::resize_file(host::host_path("SAMPLE3.QDF"),
                               static_cast<uintmax_t>((storage::kBtMaxNode - 20) * storage::kBtNodeBytes));
  ASSERT_EQ(companion("check", {"SAMPLE"}).status, 0);

  open();
  retype();
  new_screens();
  EXPECT_EQ(commit(), 1);
  bool refused = false;
  for (const qdtest::Snapshot& shot : new_screens()) refused = refused || shot.contains(msg_head(269));
  EXPECT_TRUE(refused) << "269 was not shown";
  storage::dbclos();

  qdtest::CompanionRun r = companion("compact", {"SAMPLE"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_LE(size("SAMPLE3.QDF"), live_index);

  open();
  retype();
  EXPECT_EQ(commit(), 0);
  storage::dbclos();
  EXPECT_EQ(companion("check", {"SAMPLE"}).status, 0);
}

}  // namespace
