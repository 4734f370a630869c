// --load run in-process on the sample database: the round trip through
// --dump, the refusals (each with its exact line and nothing added), the
// rules, --skip-bad and --strict, and the password.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/le.h"
#include "core/text.h"
#include "storage/btree.h"
#include "storage/catalog.h"
#include "storage/dbcomt.h"
#include "storage/dbfile.h"
#include "storage/dbstate.h"
#include "storage/rowstore.h"
#include "support/companion_run.h"
#include "support/qdrun.h"
#include "support/sampledb.h"
#include "support/session.h"
#include "values/types.h"

namespace {

using qdtest::CompanionRun;
using qdtest::run_companion;

class LoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::unsetenv("QDDEFINE_PASSWORD");
    ASSERT_TRUE(qdtest::start_session(dir_.path(), {.settings = true}));
    qdtest::SampleDb s;
    ASSERT_TRUE(qdtest::build_sample_db("SAMPLE", s));
    ASSERT_TRUE(qdtest::build_sample_db("COPY", s));
    empty_tables("COPY");
  }
  void TearDown() override { ::unsetenv("QDDEFINE_PASSWORD"); }

  // Every user table of database `name` without rows and with empty
  // indexes, committed.
  static void empty_tables(const char* name) {
    using namespace storage;
    ASSERT_EQ(dbopen(name, static_cast<int>(std::strlen(name))), 0);
    begin_change();
    for (int t = 1; t <= RELTAB.count; ++t) {
      if (std::memcmp(RELTAB.name[t], "COMPCOLS", 8) == 0) continue;
      RELTAB.first_row[t] = RELTAB.last_row[t] = RELTAB.row_count[t] = 0;
      for (int c = RELTAB.first_col[t]; c < RELTAB.first_col[t] + RELTAB.col_count[t]; ++c)
        if (ATTTAB.root[c] != 0) btinit(ATTTAB.root[c]);
    }
    DBSTATE.changed = 1;
    ASSERT_EQ(dbcomt(), 0);
    dbclos();
  }

  std::string csv(const std::string& name, const std::string& text) {
    std::string path = dir_.file(name);
    qdtest::write_file(path, text);
    return path;
  }
  CompanionRun load(const std::string& db, const std::string& table, const std::string& file,
                    shell::LoadFlags flags = {}) {
    return run_companion("load", {db, table, file}, false, flags);
  }
  std::string dump(const std::string& db, const std::string& table) {
    CompanionRun r = run_companion("dump", {db, table});
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  }
  void expect_clean(const std::string& db) {
    CompanionRun r = run_companion("check", {db});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
  }

  qdtest::TempDir dir_;
};

// The CSV text without its last column (ITEMS.TOTAL, computed from the
// row on the way in where the sample stores other values).
std::string without_last_column(const std::string& text) {
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find("\r\n", at);
    std::string line = text.substr(at, end - at);
    out += line.substr(0, line.rfind(',')) + "\r\n";
    at = end + 2;
  }
  return out;
}

// --dump, --load into an emptied copy of the same tables, --dump again:
// the same text; the copy checks clean with every index entry present.
TEST_F(LoadTest, RoundTripThroughDumpGivesTheSameRows) {
  for (const char* table : {"TYPES", "PEOPLE", "ITEMS"}) {
    SCOPED_TRACE(table);
    std::string before = dump("SAMPLE", table);
    std::string file = csv(std::string(table) + ".CSV", before);
    CompanionRun r = load("COPY", table, file);
    EXPECT_EQ(r.status, 0) << r.err;
    size_t rows = static_cast<size_t>(std::count(before.begin(), before.end(), '\n')) - 1;
    EXPECT_EQ(r.out, "COPY " + std::string(table) + ": " + std::to_string(rows) + " rows added, 0 refused\n");
    if (std::string(table) == "ITEMS") {
      EXPECT_EQ(without_last_column(dump("COPY", table)), without_last_column(before));
      EXPECT_EQ(r.err, "qddefine: " + file + ": TOTAL is a computed column: its values in the file are not used, "
                       "they are computed from the row\n");
    } else {
      EXPECT_EQ(dump("COPY", table), before);
      EXPECT_EQ(r.err, "");
    }
  }
  CompanionRun a = run_companion("check", {"SAMPLE"});
  CompanionRun b = run_companion("check", {"COPY"});
  EXPECT_EQ(b.status, 0) << b.out;
  // The same rows and index entries as the sample (less its deleted rows).
  EXPECT_EQ(b.out.substr(b.out.find(':')), a.out.substr(a.out.find(':')));
}

// Loading twice appends: the old rows come first, then the loaded ones.
TEST_F(LoadTest, RowsFollowTheTablesOwnRows) {
  std::string file = csv("P.CSV", "PID,NAME\r\n1,ANN\r\n2,BEA\r\n");
  ASSERT_EQ(load("COPY", "people", file).status, 0);
  std::string second = csv("Q.CSV", "name,pid\n\"CY\",3\n");  // any order, names folded
  CompanionRun r = load("COPY", "PEOPLE", second);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "COPY PEOPLE: 1 rows added, 0 refused\n");
  EXPECT_EQ(dump("COPY", "PEOPLE"), "PID,NAME,NOTE\r\n1,ANN,\r\n2,BEA,\r\n3,CY,\r\n");
  expect_clean("COPY");
}

// Each refusal: the exact line on standard error, status 1, nothing added.
TEST_F(LoadTest, RefusedLinesAddNothingAndSayWhy) {
  struct Case {
    const char* table;
    std::string text;
    std::string err;
  } cases[] = {
      {"TYPES", "I,D\r\n1,01/01/2000\r\n2,13/45/2000\r\n", "F.CSV:3: D: \"13/45/2000\" is not a DATE value\n"},
      {"PEOPLE", "PID,NAME\r\n1,ABCDEFGHI\r\n", "F.CSV:2: NAME: a text of 9 characters is longer than the column (8)\n"},
      {"TYPES", "I\r\n1000000000\r\n", "F.CSV:2: I: \"1000000000\" is not a INTEGER value\n"},
      {"TYPES", "I\r\nabc\r\n", "F.CSV:2: I: \"abc\" is not a INTEGER value\n"},
      {"PEOPLE", "PID,NAME\r\n1,A,extra\r\n", "F.CSV:2: 3 fields, the header names 2\n"},
      {"PEOPLE", "PID,NAME\r\n1\r\n", "F.CSV:2: 1 field, the header names 2\n"},
      {"PEOPLE", "PID,NAME\r\n1,\"A\"B\r\n", "F.CSV:2: a character after a closing quote\n"},
      {"PEOPLE", "PID,NAME\r\n1,\xE2\x82\xAC\r\n", "F.CSV:2: NAME: a character the program cannot hold (U+20AC)\n"},
      {"PEOPLE", "PID,WHO\r\n1,A\r\n", "F.CSV:1: WHO: the table PEOPLE has no such column; nothing added\n"},
      {"PEOPLE", "PID,pid\r\n1,2\r\n", "F.CSV:1: pid: the column is named twice; nothing added\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string before = dump("COPY", c.table);
    std::string file = csv("F.CSV", c.text);
    CompanionRun r = load("COPY", c.table, file);
    EXPECT_EQ(r.status, 1);
    std::string err = r.err;
    for (size_t at; (at = err.find(file)) != std::string::npos;) err.replace(at, file.size(), "F.CSV");
    EXPECT_EQ(err, c.err);
    EXPECT_EQ(dump("COPY", c.table), before);
  }
  expect_clean("COPY");
}

// The exact limits: a text of the column's length and an INTEGER of nine
// digits are taken.
TEST_F(LoadTest, ValuesAtTheLimitsAreTaken) {
  std::string file = csv("L.CSV", "PID,NAME\r\n999999999,ABCDEFGH\r\n-999999999,\"A,\"\"B\"\r\n");
  CompanionRun r = load("COPY", "PEOPLE", file);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dump("COPY", "PEOPLE"), "PID,NAME,NOTE\r\n999999999,ABCDEFGH,\r\n-999999999,\"A,\"\"B\",\r\n");
}

TEST_F(LoadTest, IsoDatesAreTakenBesideTheDatabasePicture) {
  std::string file = csv("D.CSV", "I,D\r\n1,2000-01-15\r\n2,01/16/2000\r\n3,2000-02-30\r\n");
  CompanionRun r = load("COPY", "TYPES", file);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(":4: D: \"2000-02-30\" is not a DATE value"), std::string::npos) << r.err;
  file = csv("D.CSV", "I,D\r\n1,2000-01-15\r\n2,01/16/2000\r\n");
  r = load("COPY", "TYPES", file);
  EXPECT_EQ(r.status, 0) << r.err;
  std::string out = dump("COPY", "TYPES");
  EXPECT_NE(out.find("1,,,01/15/2000,"), std::string::npos) << out;
  EXPECT_NE(out.find("2,,,01/16/2000,"), std::string::npos) << out;
}

TEST_F(LoadTest, SkipBadAddsTheGoodLinesAndListsTheRefused) {
  std::string file = csv("S.CSV", "PID,NAME\r\n1,A\r\nx,B\r\n3,C\r\n");
  CompanionRun r = load("COPY", "PEOPLE", file, {.skip_bad = true});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "COPY PEOPLE: 2 rows added, 1 refused\n");
  EXPECT_EQ(r.err, file + ":3: PID: \"x\" is not a INTEGER value\n");
  EXPECT_EQ(dump("COPY", "PEOPLE"), "PID,NAME,NOTE\r\n1,A,\r\n3,C,\r\n");
  expect_clean("COPY");
}

// At most 20 refused lines are listed, then their count.
TEST_F(LoadTest, TwentyRefusedLinesAreListedThenTheCount) {
  for (int bad : {20, 21}) {
    std::string text = "PID\r\n";
    for (int k = 0; k < bad; ++k) text += "x\r\n";
    std::string file = csv("M.CSV", text);
    CompanionRun r = load("COPY", "PEOPLE", file);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), bad == 20 ? 20 : 21) << r.err;
    EXPECT_EQ(r.err.find("more refused lines") != std::string::npos, bad == 21) << r.err;
    if (bad == 21) {
      EXPECT_NE(r.err.find(file + ": 1 more refused lines not listed\n"), std::string::npos);
    }
    EXPECT_EQ(r.out, "COPY PEOPLE: 0 rows added, " + std::to_string(bad) + " refused\n");
  }
}

TEST_F(LoadTest, AComputedColumnIsRefusedUnderStrict) {
  std::string before = dump("COPY", "ITEMS");
  std::string file = csv("I.CSV", "ID,TOTAL\r\n1,5\r\n");
  CompanionRun r = load("COPY", "ITEMS", file, {.strict = true});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, file + ":1: TOTAL: a computed column cannot be loaded (--strict); nothing added\n");
  EXPECT_EQ(dump("COPY", "ITEMS"), before);
  // Without --strict the value is computed from the row: 'COST' * 2 + 1.
  file = csv("I.CSV", "ID,COST,TOTAL\r\n1,$ 10.00,5\r\n");
  r = load("COPY", "ITEMS", file);
  EXPECT_EQ(r.status, 0) << r.err;
  std::string out = dump("COPY", "ITEMS");
  EXPECT_NE(out.find("$ 21.00"), std::string::npos) << out;
}

TEST_F(LoadTest, CommandLineAndOpeningRefusals) {
  struct Case {
    std::vector<std::string> words;
    std::string reason;
  } cases[] = {
      {{"COPY", "PEOPLE"}, "--load wants a database name, a table name and a CSV file"},
      {{"COPY", "NOSUCH", "x"}, "the database COPY has no table NOSUCH"},
      {{"COPY", "COMPCOLS", "x"}, "COMPCOLS is a system table of the database"},
      {{"NOSUCH", "PEOPLE", "x"}, "cannot open the database NOSUCH"},
      {{"COPY", "PEOPLE", "/nonexistent/file.csv"}, "cannot open /nonexistent/file.csv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    CompanionRun r = run_companion("load", c.words);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
  }
  CompanionRun empty = load("COPY", "PEOPLE", csv("E.CSV", ""));
  EXPECT_EQ(empty.status, 1);
  EXPECT_NE(empty.err.find("is empty (the first line names the columns)"), std::string::npos);
}

}  // namespace
