// --load run in-process on the sample database: the round trip through
// --dump, the refusals (each with its exact line and nothing added), the
// rules, --skip-bad and --strict, and the password.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/le.h"
#include "host/dos/dos.h"
#include "host/dos/faultdos.h"
#include "core/text.h"
#include "define/rules/rules.h"
#include "storage/systables/systab.h"
#include "storage/catalog/catalog.h"
#include "storage/commit/dbcomt.h"
#include "storage/files/dbfile.h"
#include "storage/files/dbstate.h"
#include "core/pool.h"
#include "core/dbstat.h"
#include "storage/rows/rowstore.h"
#include "support/companion_run.h"
#include "support/qdrun.h"
#include "support/rulerow.h"
#include "support/salese2e.h"
#include "support/sampledb.h"
#include "support/test_session.h"
#include "values/types.h"
#include "storage/btree/btindex.h"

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
      {"TYPES", "I,D\r\n1,01/01/2000\r\n2,13/45/2000\r\n", "F.CSV:3: D: \"13/45/2000\" is not a valid DATE value\n"},
      {"PEOPLE", "PID,NAME\r\n1,ABCDEFGHI\r\n", "F.CSV:2: NAME: a text of 9 characters is longer than the column (8)\n"},
      {"TYPES", "I\r\n1000000000\r\n", "F.CSV:2: I: \"1000000000\" is not a valid INTEGER value\n"},
      {"TYPES", "I\r\nabc\r\n", "F.CSV:2: I: \"abc\" is not a valid INTEGER value\n"},
      {"PEOPLE", "PID,NAME\r\n1,A,extra\r\n", "F.CSV:2: 3 fields, the header names 2\n"},
      {"PEOPLE", "PID,NAME\r\n1\r\n", "F.CSV:2: 1 field, the header names 2\n"},
      {"PEOPLE", "PID,NAME\r\n1,\"A\"B\r\n", "F.CSV:2: a character after a closing quote\n"},
      {"PEOPLE", "PID,NAME\r\n1,\xE2\x82\xAC\r\n", "F.CSV:2: NAME: a character the program cannot hold (U+20AC)\n"},
      {"PEOPLE", "PID,WHO\r\n1,A\r\n", "F.CSV:1: WHO: the table PEOPLE has no such column; nothing added\n"},
      {"PEOPLE", "PID,pid\r\n1,2\r\n", "F.CSV:1: pid: the column is named twice; nothing added\n"},
      {"PEOPLE", "PID,,NAME\r\n1,,A\r\n", "F.CSV:1: field 2 of the header names no column; nothing added\n"},
      {"PEOPLE", "P\"ID\",NAME\r\n1,A\r\n", "F.CSV:1: a quote inside a field that does not start with one\n"},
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
  EXPECT_NE(r.err.find(":4: D: \"2000-02-30\" is not a valid DATE value"), std::string::npos) << r.err;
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
  EXPECT_EQ(r.err, file + ":3: PID: \"x\" is not a valid INTEGER value\n");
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

// The table whose columns are the last of the column catalog (as a changed
// table is) loads like any other.
TEST_F(LoadTest, TheTableWithTheLastColumnsLoads) {
  ASSERT_EQ(storage::dbmake("ONE", 3), 0);
  qdtest::add_catalog_table("LAST", {{"A", 1}, {"LONGNAME", 3}});  // a name of 8 characters
  storage::dbclos();
  CompanionRun r = load("ONE", "LAST", csv("O.CSV", "longname,A\r\nx,1\r\n"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dump("ONE", "LAST"), "A,LONGNAME\r\n1,x\r\n");
  expect_clean("ONE");
}

// A table of a single column, the fewest it may have, loads too.
TEST_F(LoadTest, ATableOfOneColumnLoads) {
  ASSERT_EQ(storage::dbmake("ONE", 3), 0);
  qdtest::add_catalog_table("SOLO", {{"A", 1}});
  storage::dbclos();
  CompanionRun r = load("ONE", "SOLO", csv("S.CSV", "A\r\n7\r\n-2\r\n"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dump("ONE", "SOLO"), "A\r\n7\r\n-2\r\n");
  expect_clean("ONE");
}

// A loaded row as other programs read it: the TEXT place blank-padded, a
// null VARTEXT as its numeric marker behind the fixed places.
TEST_F(LoadTest, ALoadedRowHasTheStoredLayout) {
  ASSERT_EQ(load("COPY", "PEOPLE", csv("R.CSV", "PID,NAME\r\n258,AB\r\n")).status, 0);
  ASSERT_EQ(storage::dbopen("COPY", 4), 0);
  int t = 0;
  storage::ifind(storage::RELTAB.name + 1, storage::RELTAB.count, "PEOPLE  ", 8, t);
  ASSERT_NE(t, 0);
  int32_t a = storage::RELTAB.first_row[t];
  int pos = 0, words = 0;
  storage::getrow(1, a, pos, words);
  ASSERT_EQ(core::DBSTAT, 0);
  // PID words 1-2, NAME 3-6, NOTE's place and length 7-8, its text 9-10.
  const std::string expected("\x02\x01\x00\x00" "AB      " "\x09\x00\x04\x00" "\xFF\xFF\xFF\x7F", 20);
  ASSERT_EQ(words, 10);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(core::POOL + pos), 20), expected);
  storage::dbclos();
}

// No progress line when standard error is no terminal, however long the load.
TEST_F(LoadTest, NoProgressLineWithoutATerminal) {
  std::string text = "PID\r\n";
  for (int i = 0; i < 20000; ++i) text += std::to_string(i) + "\r\n";
  CompanionRun r = load("COPY", "PEOPLE", csv("B.CSV", text));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "COPY PEOPLE: 20000 rows added, 0 refused\n");
}

// The files cannot be committed: nothing is added, and the load says so.
TEST_F(LoadTest, ACommitThatFailsAddsNothingAndSaysSo) {
  std::string before = dump("COPY", "PEOPLE");
  host::FaultDos faults(host::real_dos());
  faults.fail(host::DosCall::Commit, host::kErrWriteFault, 0, -1);
  host::set_dos(&faults);
  CompanionRun r = load("COPY", "PEOPLE", csv("C.CSV", "PID\r\n1\r\n"));
  host::set_dos(nullptr);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "qddefine: cannot load into COPY PEOPLE: the files cannot be written; nothing added\n");
  EXPECT_EQ(r.out, "COPY PEOPLE: 0 rows added, 0 refused\n");
  EXPECT_EQ(dump("COPY", "PEOPLE"), before);
  expect_clean("COPY");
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
  // Held by another opener: refused, nothing read.
  {
    int h = host::dos().open("COPY2.QDF", host::kAccessReadWrite | host::kShareDenyAll);
    ASSERT_GE(h, 0);
    CompanionRun held = load("COPY", "PEOPLE", csv("H.CSV", "PID\r\n1\r\n"));
    host::dos().close(h);
    EXPECT_EQ(held.status, 2);
    EXPECT_NE(held.err.find("cannot open the database COPY"), std::string::npos) << held.err;
  }
  CompanionRun empty = load("COPY", "PEOPLE", csv("E.CSV", ""));
  EXPECT_EQ(empty.status, 1);
  EXPECT_NE(empty.err.find("is empty (the first line names the columns)"), std::string::npos);
}

}  // namespace

namespace {

using qdtest::rule_row;

class LoadRulesTest : public LoadTest {
 protected:
  void SetUp() override {
    LoadTest::SetUp();
    // Rules of SAMPLE: 1 PID > 0 AND NAME exists; 2 NAME must be an ITEMS
    // name (a lookup); 3 NOTE contains "x" OR NOT PID >= 500 (on PEOPLE);
    // 4 has operator 10 only; 5 names ITEMS only.
    ASSERT_EQ(storage::dbopen("SAMPLE", 6), 0);
    define::rultab();
    int t = define::RULST.rulesTableNo;
    ASSERT_NE(t, 0);
    const std::vector<std::vector<int16_t>> rows = {
        rule_row(1, 0, "PID", "PEOPLE", 5, "", "", "0"),
        rule_row(1, 0, "NAME", "PEOPLE", 1, "", "", ""),
        rule_row(1, -1, "", "PEOPLE", -1, "", "", "pid and name"),
        rule_row(2, 0, "NAME", "PEOPLE", 13, "NAME", "ITEMS", ""),
        rule_row(2, -1, "", "PEOPLE", -1, "", "", "no such item"),
        rule_row(3, 0, "NOTE", "PEOPLE", 9, "", "", "x"),
        rule_row(3, 3, "PID", "", 6, "", "", "500"),
        rule_row(3, -1, "", "PEOPLE", -1, "", "", "big pid wants an x"),
        rule_row(4, 0, "PID", "PEOPLE", 10, "", "", "1"),
        rule_row(4, -1, "", "PEOPLE", -1, "", "", "never"),
        rule_row(5, 0, "ID", "ITEMS", 7, "", "", "0"),
        rule_row(5, -1, "", "ITEMS", -1, "", "", "items only"),
    };
    for (const auto& r : rows) ASSERT_EQ(storage::sysadd(3, t, r.data(), 42), 0);
    storage::dbclos();
  }
};

TEST_F(LoadRulesTest, RowsBreakingARuleAreRefusedWithItsMessage) {
  const std::string note = "qddefine: SAMPLE PEOPLE: rule 4: line 1 is not applied (an operator, connector, "
                           "column or value that cannot be used)\n";
  struct Case {
    std::string line;
    std::string err;  // "" = kept
  } cases[] = {
      {"1,ITEM 1,", ""},
      {"0,ITEM 1,", "F.CSV:2: PID: rule 1: pid and name\n"},
      {"1,,", "F.CSV:2: PID: rule 1: pid and name\n"},
      {"1,item 2,", ""},  // the lookup folds letters as names
      {"1,ITEM 999,", "F.CSV:2: NAME: rule 2: no such item\n"},
      {"500,ITEM 3,no", "F.CSV:2: NOTE: rule 3: big pid wants an x\n"},
      {"500,ITEM 3,box", ""},
      {"499,ITEM 3,no", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string before = dump("SAMPLE", "PEOPLE");
    std::string file = csv("F.CSV", "PID,NAME,NOTE\r\n" + c.line + "\r\n");
    CompanionRun r = load("SAMPLE", "PEOPLE", file);
    std::string err = r.err;
    for (size_t at; (at = err.find(file)) != std::string::npos;) err.replace(at, file.size(), "F.CSV");
    EXPECT_EQ(err, note + c.err);
    EXPECT_EQ(r.status, c.err.empty() ? 0 : 1);
    std::string after = dump("SAMPLE", "PEOPLE");
    if (c.err.empty()) {
      EXPECT_EQ(after.size() > before.size(), true);
    } else {
      EXPECT_EQ(after, before);
    }
  }
  expect_clean("SAMPLE");
}

// The password a load needs: the owner's when the database has one (a
// table's modify password is then not enough), else the table's modify
// password; a wrong one refuses the load with one message, status 1.
TEST_F(LoadTest, ALoadNeedsTheOwnerOrTheModifyPassword) {
  ASSERT_EQ(storage::dbopen("COPY", 4), 0);
  int people = 0;
  storage::ifind(storage::RELTAB.name + 1, storage::RELTAB.count, "PEOPLE  ", 8, people);
  ASSERT_NE(people, 0);
  std::memcpy(storage::RELTAB.modify_pw[people], "TABLEPW ", 8);
  storage::DBSTATE.changed = 1;
  storage::dbclos();
  std::string file = csv("P.CSV", "PID\r\n1\r\n");
  struct Case {
    const char* password;  // nullptr: unset
    int status;
  } table_cases[] = {{"tablepw", 0}, {"WRONG", 1}, {nullptr, 1}};
  for (const Case& c : table_cases) {
    SCOPED_TRACE(c.password ? c.password : "unset");
    if (c.password) {
      ::setenv("QDDEFINE_PASSWORD", c.password, 1);
    } else {
      ::unsetenv("QDDEFINE_PASSWORD");
    }
    std::string before = dump("COPY", "PEOPLE");
    CompanionRun r = load("COPY", "PEOPLE", file);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.status != 0) {
      EXPECT_EQ(dump("COPY", "PEOPLE"), before);
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
      if (c.password) {
        EXPECT_EQ(r.err.find(c.password), std::string::npos) << "the password is shown";
      }
    }
  }
  // With an owner password, only it opens the table.
  ASSERT_EQ(storage::dbopen("COPY", 4), 0);
  std::memcpy(storage::DBSTATE.owner_pw, "OWNER   ", 8);
  storage::DBSTATE.changed = 1;
  storage::dbclos();
  ::setenv("QDDEFINE_PASSWORD", "tablepw", 1);
  EXPECT_EQ(load("COPY", "PEOPLE", file).status, 1);
  ::setenv("QDDEFINE_PASSWORD", "owner", 1);
  EXPECT_EQ(load("COPY", "PEOPLE", file).status, 0);
}

// A database of one table with a computed text column.
class LoadComputedTest : public qdtest::SalesE2E {
 protected:
  void SetUp() override { ::unsetenv("QDDEFINE_PASSWORD"); }
};

// A loaded row's computed column is worked out with the program's own case
// rules: LCASE lowers every letter, as on the screens.
TEST_F(LoadComputedTest, AComputedTextIsLoweredAsTheProgramLowersIt) {
  make_sales({{"T", {{"NAME", values::kText, 8}, {"LOW", values::kText, 8, false, "LCASE('NAME')"}}}});
  ASSERT_FALSE(HasFatalFailure());
  const std::string file = dir_.file("T.CSV");
  qdtest::write_file(file, "NAME\r\nMiXeD\r\nABC\r\n");
  CompanionRun r = run_companion("load", {"SALES", "T", file});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "SALES T: 2 rows added, 0 refused\n");
  CompanionRun d = run_companion("dump", {"SALES", "T"});
  EXPECT_EQ(d.out, "NAME,LOW\r\nMiXeD,mixed\r\nABC,abc\r\n");
}

}  // namespace
