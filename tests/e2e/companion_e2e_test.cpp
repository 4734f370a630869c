// The built program's companions on a database on disk: --check's exit
// statuses and summary, a name with a drive and directory in DOS form, a
// database another program is writing, and the files left byte-identical
// and untouched (contents and modification times) by all three commands.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "core/doslayer.h"
#include "core/pool.h"
#include "host/dos/dos.h"
#include "host/session.h"
#include "shell/reset.h"
#include "support/qdrun.h"
#include "support/sampledb.h"
#include "ui/messages/message.h"
#include "support/test_session.h"

namespace {

// The modification time catches a file that was rewritten with the same bytes, which a comparison
// of contents would miss. The defaulted operator compares all three fields.
struct Stamp {
  std::string bytes;
  int64_t sec = 0, nsec = 0;
  bool operator==(const Stamp&) const = default;
};

// If stat fails, both time fields stay 0.
Stamp stamp(const std::string& path) {
  Stamp s;
  s.bytes = qdtest::read_file(path);
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) {
    s.sec = st.st_mtim.tv_sec;
    s.nsec = st.st_mtim.tv_nsec;
  }
  return s;
}

class CompanionE2e : public ::testing::Test {
 protected:
  // The order matters: the DATA directory must exist before the database is built in it, and the
  // session must be running for the C: name to resolve to the temporary directory.
  void SetUp() override {
    std::filesystem::create_directories(dir_.file("DATA"));
    ASSERT_TRUE(qdtest::start_session(dir_.path(), {}));
    qdtest::SampleDb s;
    ASSERT_TRUE(qdtest::build_sample_db("C:\\DATA\\SAMPLE", s));
    // The companions run as a separate program and read the files from disk, so what this process
    // still buffers has to be written out first.
    host::flush_files();
  }
  void TearDown() override { shell::reset_all(); }

  // The working directory decides where a bare name such as SAMPLE is looked for, so tests that
  // use one pass DATA.
  qdtest::RunResult run(std::vector<std::string> args, const std::string& cwd) {
    qdtest::RunOptions o;
    o.args = std::move(args);
    o.cwd = cwd;
    return qdtest::run_qd(o);
  }
  // Digit 1 is the catalog, 2 the row file and 3 the index file; db(1) gives DATA/SAMPLE1.QDF.
  std::string db(int digit) const { return dir_.file("DATA/SAMPLE" + std::to_string(digit) + ".QDF"); }

  qdtest::TempDir dir_;
};

TEST_F(CompanionE2e, CheckSchemaAndDumpLeaveTheFilesUntouched) {
  // Indexed by file digit, 1 to 3, so slot 0 is not filled.
  Stamp before[4];
  for (int d = 1; d <= 3; ++d) before[d] = stamp(db(d));
  qdtest::RunResult c = run({"--check", "SAMPLE"}, dir_.file("DATA"));
  EXPECT_EQ(c.exit_status, 0) << c.stderr_text;
  EXPECT_EQ(c.stdout_text, "SAMPLE: 4 tables, 3042 rows, 12070 index entries, 0 problems\n");
  qdtest::RunResult s = run({"--schema", "--all", "SAMPLE"}, dir_.file("DATA"));
  EXPECT_EQ(s.exit_status, 0) << s.stderr_text;
  EXPECT_NE(s.stdout_text.find("Table PEOPLE, 35 rows"), std::string::npos) << s.stdout_text;
  qdtest::RunResult d = run({"--dump", "SAMPLE", "ITEMS"}, dir_.file("DATA"));
  EXPECT_EQ(d.exit_status, 0) << d.stderr_text;
  // ITEMS has 3000 rows, and the dump prints one line more than that.
  EXPECT_EQ(std::count(d.stdout_text.begin(), d.stdout_text.end(), '\n'), 3001);
  // The comparison comes after all three commands, so a failure here names the file but not the
  // command that touched it.
  for (int dgt = 1; dgt <= 3; ++dgt) {
    SCOPED_TRACE(dgt);
    EXPECT_TRUE(stamp(db(dgt)) == before[dgt]);
  }
}

TEST_F(CompanionE2e, ADosNameWithDriveAndDirectory) {
  // D: is mapped to the same temporary directory, so these are the files built as C:\DATA\SAMPLE.
  // The summary repeats the name as it was typed.
  qdtest::RunResult c = run({"--drive", "D=" + dir_.path(), "--check", "D:\\DATA\\SAMPLE"}, dir_.path());
  EXPECT_EQ(c.exit_status, 0) << c.stderr_text;
  EXPECT_EQ(c.stdout_text, "D:\\DATA\\SAMPLE: 4 tables, 3042 rows, 12070 index entries, 0 problems\n");
}

TEST_F(CompanionE2e, ProblemsGiveStatusOneAndNoDatabaseStatusTwo) {
  dir_.damaged_on_purpose();  // damaged on purpose
  std::string cat = qdtest::read_file(db(1));
  // Table records start at byte 1217 and the row count sits 28 bytes into a record. ITEMS is the
  // first table. Its count of 3000 is 0x0BB8, so adding 2 to the low byte gives 0x0BBA, or 3002,
  // with no carry.
  cat[1217 + 28] = static_cast<char>(cat[1217 + 28] + 2);  // ITEMS counts 3002 rows
  qdtest::write_file(db(1), cat);
  qdtest::RunResult bad = run({"--check", "C:\\DATA\\SAMPLE"}, dir_.path());
  EXPECT_EQ(bad.exit_status, 1);
  EXPECT_NE(bad.stdout_text.find("table ITEMS: 3000 live rows found, the catalog counts 3002\n"), std::string::npos)
      << bad.stdout_text;
  // The leading comma and space keep a count such as 11 from matching.
  EXPECT_NE(bad.stdout_text.find(", 1 problems\n"), std::string::npos);

  qdtest::RunResult none = run({"--check", "NOSUCH"}, dir_.path());
  EXPECT_EQ(none.exit_status, 2);
  EXPECT_NE(none.stderr_text.find("NOSUCH1.QDF does not exist"), std::string::npos) << none.stderr_text;
}

TEST_F(CompanionE2e, ADatabaseBeingWrittenIsNotRead) {
  // This process holds the row file open for writing.
  int h = core::dopen("C:\\DATA\\SAMPLE2.QDF", host::kAccessReadWrite | host::kShareDenyNone);
  ASSERT_GE(h, 0);
  // The handle has to stay open until this run ends. It denies no sharing, so the refusal comes
  // from the check noticing a writer, not from a blocked open.
  qdtest::RunResult c = run({"--check", "SAMPLE"}, dir_.file("DATA"));
  (void)core::dclose(h);
  // Status 2 is shared with the missing database: nothing was checked, as opposed to status 1,
  // where problems were found.
  EXPECT_EQ(c.exit_status, 2);
  EXPECT_NE(c.stderr_text.find("is being changed by another program"), std::string::npos) << c.stderr_text;
}

TEST_F(CompanionE2e, HelpListsTheCompanions) {
  qdtest::RunResult h = run({"--help"}, dir_.path());
  EXPECT_EQ(h.exit_status, 0);
  for (const char* o : {"--check NAME", "--schema NAME", "--dump NAME TABLE", "--all"})
    EXPECT_NE(h.stdout_text.find(o), std::string::npos) << o;
}

}  // namespace
