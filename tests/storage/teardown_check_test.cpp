// The check every scratch directory gets as it goes (support/qdrun.h): a
// database left there is checked by the built program, a damaged one fails
// the test, a sound one still held open by the test is let go of and passes.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include "db_fixture.h"
#include "support/qdrun.h"

namespace {

class TeardownCheckDb : public dbtest::DbTest {};

// The failures check_databases(dir) records, and the databases it checked.
struct Checked {
  int databases = 0;
  std::vector<std::string> failures;
};
Checked check_of(const std::string& dir) {
  ::testing::TestPartResultArray results;
  Checked c;
  {
    ::testing::ScopedFakeTestPartResultReporter catching(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    c.databases = qdtest::check_databases(dir);
  }
  for (int i = 0; i < results.size(); ++i) c.failures.emplace_back(results.GetTestPartResult(i).message());
  return c;
}

TEST_F(TeardownCheckDb, TheTeardownCheckPassesASoundDatabaseTheTestStillHolds) {
  ASSERT_EQ(make("GOOD"), 0);  // left open, its writes held by the host
  Checked c = check_of(dir_.path());
  EXPECT_EQ(c.databases, 1);
  EXPECT_TRUE(c.failures.empty()) << c.failures.front();
}

TEST(TeardownCheck, ADamagedDatabaseAnywhereBelowFailsTheTestNamingIt) {
  qdtest::TempDir d;
  d.damaged_on_purpose();
  qdtest::write_file(d.file("NOTES.TXT"), "not a database");
  std::filesystem::create_directories(d.file("DATA"));
  qdtest::write_file(d.file("DATA/BAD1.QDF"), "not a catalog");
  Checked c = check_of(d.path());
  EXPECT_EQ(c.databases, 1);
  ASSERT_EQ(c.failures.size(), 1u);
  EXPECT_NE(c.failures[0].find("the database BAD the test left in " + d.file("DATA")), std::string::npos);
  EXPECT_NE(c.failures[0].find("(status 2)"), std::string::npos);
}

}  // namespace
