// A whole run recorded and played back: a database created with an owner
// password, two tables, a rule and a view, with the keys recorded through
// Shift-F7; the recording played back in an empty directory, where the user
// types the password at each masked field; both databases list the same.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "e2e_util.h"
#include "support/qdrun.h"

namespace {

using qdtest::ext_key;
using qdtest::RunOptions;
using qdtest::RunResult;

const std::string kEsc = "\x1b", kEnter = "\r";
const std::string kRecord = ext_key(90);  // Shift-F7
const std::string kEnd = ext_key(79), kLeft = ext_key(75);
// A password of letters no other key of the run types (nor a scan code of
// its extended keys: Shift-F7 is 0 and "Z").
const std::string kPassword = "WqXj";

// The run: create SHOP with ITEMS (ID, NAME), the owner password (typed
// twice), a rule on ITEMS, a second table PARTS, a view IV over ITEMS;
// close the database.
std::string the_run() {
  std::string k;
  k += "1" + kEnter + "SHOP" + kEnter;  // create: the first table follows
  k += "ITEMS" + kEnter + "ID" + kEnter + "I" + kEnter + kEnter + "NAME" + kEnter + "T" + kEnter + "12" + kEnter +
       kEnter + kEsc;
  k += "3" + kEnter + kEnd + kEnter + kPassword + kEnter + kPassword + kEnter + kEsc;
  k += "4" + kEnter + "1" + kEnter + "Need id" + kEnter + kEnter + kEnter + ">" + kEnter + "0" + kEnter + kEsc + kEsc;
  k += "1" + kEnter + "1" + kEnter + "PARTS" + kEnter + "PNO" + kEnter + "I" + kEnter + kEnter + kEsc + kEsc;
  k += "2" + kEnter + "1" + kEnter + "IV" + kEnter + "I" + kEnter + kEnd + kLeft + kEnter + kEsc + kEsc + kEsc;
  k += "7" + kEnter;
  return k;
}

RunResult run_in(const std::string& dir, const std::string& input, const std::vector<std::string>& args = {}) {
  RunOptions o;
  o.args = {"-R"};
  o.args.insert(o.args.end(), args.begin(), args.end());
  o.input = input;
  o.cwd = dir;
  return qdtest::run_qd(o);
}

std::string schema(const std::string& dir) {
  RunOptions o;
  o.args = {"--schema", "--all", "SHOP"};
  o.cwd = dir;
  RunResult r = qdtest::run_qd(o);
  EXPECT_EQ(r.exit_status, 0) << r.stderr_text;
  return r.stdout_text;
}

TEST(RecordingE2E, AWholeRunPlaysBackToTheSameDatabase) {
  qdtest::TempDir first, second;
  // Recorded from the main menu on; Shift-F7 again stops it; Exit.
  RunResult r = run_in(first.path(), kRecord + "REC.KEY" + kEnter + the_run() + kRecord + "4" + kEnter);
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_status, 0) << r.last()->joined();
  const std::string recorded = qdtest::read_file(first.file("REC.KEY"));
  ASSERT_FALSE(recorded.empty());
  // No character of the password is in the file; each masked field left
  // the pause mark and its Enter.
  for (char c : kPassword) {
    EXPECT_EQ(recorded.find(c), std::string::npos) << c;
    EXPECT_EQ(recorded.find(static_cast<char>(c ^ 0x20)), std::string::npos) << c;
  }
  size_t marks = 0;
  for (size_t at = recorded.find("~\r"); at != std::string::npos; at = recorded.find("~\r", at + 1)) ++marks;
  EXPECT_EQ(marks, 2u);
  struct stat st {};
  ASSERT_EQ(::stat(first.file("REC.KEY").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const std::string made = schema(first.path());
  for (const char* part : {"Table ITEMS", "Table PARTS", "View IV"}) ASSERT_NE(made.find(part), std::string::npos) << made;
  ASSERT_NE(made.find("Need id"), std::string::npos) << made;

  // Played back in an empty directory: the password typed at each of the
  // two masked fields (the playback waits there and says so), then Exit
  // once the file has played.
  qdtest::write_file(second.file("REC.KEY"), recorded);
  RunResult p = run_in(second.path(), kPassword + kEnter + kPassword + kEnter + "4" + kEnter, {"REC.KEY"});
  ASSERT_FALSE(p.timed_out);
  EXPECT_EQ(p.exit_status, 0) << p.last()->joined();
  EXPECT_TRUE(p.any_contains(e2e::msg(390)));
  EXPECT_EQ(schema(second.path()), made);
  // The password works in the copy.
  RunResult o = run_in(second.path(), "2" + kEnter + kEnter + kPassword + kEnter + "7" + kEnter + "4" + kEnter);
  EXPECT_EQ(o.exit_status, 0);
  EXPECT_TRUE(o.any_contains(e2e::msg(217)));  // the definition menu
}

}  // namespace
