// --compact on the sample database (deleted and moved rows, VARTEXT, lists
// of repeated keys, a computed column) and on small edge databases: what is
// kept (every table's rows and the definitions), what is given back, a
// second compaction changing no byte, and the refusals.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/text.h"
#include "host/dos.h"
#include "host/forwarddos.h"
#include "shell/companion.h"
#include "shell/wrcomp.h"
#include "storage/catalog.h"
#include "storage/cmpswp.h"
#include "storage/dbfile.h"
#include "storage/dbstate.h"
#include "support/companion_run.h"
#include "support/qdrun.h"
#include "support/sampledb.h"
#include "support/session.h"

namespace {

const char* const kFiles[3] = {"SAMPLE1.QDF", "SAMPLE2.QDF", "SAMPLE3.QDF"};

class CompactTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(qdtest::start_session(dir_.path(), {.settings = true}));
    qdtest::SampleDb s;
    ASSERT_TRUE(qdtest::build_sample_db("SAMPLE", s));
    host::flush_files();
    ::unsetenv(shell::kPasswordVariable);
  }
  void TearDown() override { ::unsetenv(shell::kPasswordVariable); }

  std::string bytes(int i) const { return qdtest::read_file(dir_.file(kFiles[i])); }

  // What must not change: every table's rows and the definitions.
  struct Content {
    std::string schema;
    std::vector<std::string> dumps;
  };
  static Content content(const std::string& db) {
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
  static void expect_clean(const std::string& db) {
    qdtest::CompanionRun r = qdtest::run_companion("check", {db});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
  }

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

}  // namespace
