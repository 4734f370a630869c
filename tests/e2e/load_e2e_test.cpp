// The built program's --load: rows from standard input, the summary and the
// exit statuses, refused lines with nothing added, and the options that go
// only with --load.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "host/dos/dos.h"
#include "shell/reset.h"
#include "support/qdrun.h"
#include "support/sampledb.h"
#include "support/test_session.h"

namespace {

// Each test builds a fresh sample database in the test process, writes it to a scratch directory,
// and then runs the built program on those files. Results are judged by exit status and the text
// of both output streams, and by later --check and --dump runs or the bytes of a database file.
class LoadE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_.file("DATA"));
    ASSERT_TRUE(qdtest::start_with_sample(dir_.path(), "C:\\DATA\\SAMPLE"));
    // The program run by the tests reads the files from disk, so anything this session still
    // buffers has to be written first.
    host::flush_files();
  }
  void TearDown() override { shell::reset_all(); }

  qdtest::RunResult run(std::vector<std::string> args, const std::string& input = "") {
    qdtest::RunOptions o;
    o.args = std::move(args);
    // DATA\\SAMPLE in the arguments is relative, so it resolves only from here.
    o.cwd = dir_.path();
    o.input = input;
    return qdtest::run_qd(o);
  }
  qdtest::TempDir dir_;
};

TEST_F(LoadE2e, RowsFromStandardInputAreAddedAndTheDatabaseChecksClean) {
  // The header's order differs from the table's: NOTE comes first here but last in the dump below,
  // so fields are matched by column name.
  qdtest::RunResult r = run({"--load", "DATA\\SAMPLE", "PEOPLE", "-"},
                            "NOTE,PID,NAME\n\"\xC3\xA9t\xC3\xA9, \"\"w\"\"\",500,NEW\n,501,\n");
  EXPECT_EQ(r.exit_status, 0) << r.stderr_text;
  EXPECT_EQ(r.stdout_text, "DATA\\SAMPLE PEOPLE: 2 rows added, 0 refused\n");
  EXPECT_EQ(r.stderr_text, "");
  qdtest::RunResult c = run({"--check", "DATA\\SAMPLE"});
  EXPECT_EQ(c.exit_status, 0) << c.stdout_text;
  // Counted after the load, so the totals include the two new rows and change with the sample
  // data.
  EXPECT_EQ(c.stdout_text, "DATA\\SAMPLE: 4 tables, 3044 rows, 12074 index entries, 0 problems\n");
  qdtest::RunResult d = run({"--dump", "DATA\\SAMPLE", "PEOPLE"});
  EXPECT_NE(d.stdout_text.find("\r\n500,NEW,\"\xC3\xA9t\xC3\xA9, \"\"w\"\"\"\r\n501,,\r\n"), std::string::npos)
      << d.stdout_text;
}

TEST_F(LoadE2e, ARefusedLineAddsNothingAndGivesStatusOne) {
  const std::string before = qdtest::read_file(dir_.file("DATA/SAMPLE1.QDF"));
  qdtest::RunResult r = run({"--load", "DATA\\SAMPLE", "PEOPLE", "-"}, "PID,NAME\n1,A\nten,B\n");
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.stderr_text, "(standard input):3: PID: \"ten\" is not a valid INTEGER value\n");
  EXPECT_EQ(r.stdout_text, "DATA\\SAMPLE PEOPLE: 0 rows added, 1 refused\n");
  EXPECT_TRUE(qdtest::read_file(dir_.file("DATA/SAMPLE1.QDF")) == before) << "the catalog changed";
}

TEST_F(LoadE2e, LoadOptionsGoOnlyWithLoad) {
  for (const char* option : {"--strict", "--skip-bad"}) {
    qdtest::RunResult r = run({"--check", option, "DATA\\SAMPLE"});
    EXPECT_EQ(r.exit_status, 2) << option;
    EXPECT_NE(r.stderr_text.find(std::string(option) + " goes with --load"), std::string::npos) << r.stderr_text;
  }
  qdtest::RunResult two = run({"--load", "--dump", "DATA\\SAMPLE", "PEOPLE", "-"});
  EXPECT_EQ(two.exit_status, 2);
}

}  // namespace
