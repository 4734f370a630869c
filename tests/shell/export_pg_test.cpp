// --export postgres: the script loaded by psql into a private PostgreSQL
// server started for the test, then read back: every table's rows against
// --dump, the indexes, the generated columns (where the SQLite export found
// the translation faithful), the views against rows joined from --dump here,
// and the rules the server enforces.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "shell/export_env.h"
#include "shell/pgserver.h"
#include "support/companion_run.h"
#include "support/qdrun.h"
#include "values/types.h"

namespace exptest {

namespace {

// Takes the server's answer apart: one row per line, fields divided by a bar. A value that itself
// holds a bar or a line break would be split, so queries should not select such values.
std::vector<std::vector<std::string>> split_rows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    size_t start = 0;
    for (size_t bar; (bar = line.find('|', start)) != std::string::npos; start = bar + 1)
      f.push_back(line.substr(start, bar - start));
    // What follows the last bar is a field even when it is empty: "a|" gives "a" and "", and a
    // line without a bar gives one field.
    f.push_back(line.substr(start));
    rows.push_back(f);
  }
  return rows;
}

// One server serves the whole suite, while each test gets a database of its own in it, so rows
// that one test inserts are not seen by another.
class ExportPgTest : public ExportTest {
 protected:
  static void SetUpTestSuite() { server_ = new PgServer(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  void SetUp() override {
    ExportTest::SetUp();
    // A fatal failure in the base class returns from its SetUp and not from this one, so it is
    // asked for here before the server is used.
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(server_->ok()) << server_->why();
    static int n = 0;
    // The process number and a counter keep the names apart, giving for instance t4711_1 and then
    // t4711_2.
    db_ = "t" + std::to_string(getpid()) + "_" + std::to_string(++n);
    ASSERT_TRUE(server_->create_db(db_));
  }

  // Exports SALES to a script and loads it; false on either failure.
  void export_and_load() {
    // Failures are fatal assertions and no value is returned, so a test has to wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop with it.
    qdtest::CompanionRun r = qdtest::run_companion("export", {"postgres", "SALES", script()});
    ASSERT_EQ(r.status, 0) << r.err;
    summary_ = r.out;
    std::string out;
    ASSERT_EQ(server_->load(db_, script(), out), 0) << out;
  }
  std::vector<std::vector<std::string>> rows(const std::string& sql) {
    bool ok = false;
    std::string text = server_->query(db_, sql, ok);
    // A failed query is reported but does not stop the test; the error text is then split as if it
    // were rows.
    EXPECT_TRUE(ok) << sql << ": " << text;
    return split_rows(text);
  }
  std::string script() const { return dir_.file("sales.sql"); }

  static PgServer* server_;
  std::string db_;
  std::string summary_;
};

PgServer* ExportPgTest::server_ = nullptr;

TEST_F(ExportPgTest, EveryRowEqualsDumpValueByValue) {
  ASSERT_NO_FATAL_FAILURE(export_and_load());
  // The rows are 4 of ITEMS, 4 of order, 3 of KUNDE and none of LEER. SQ and WRONG are the two
  // computed columns that are not generated, and rule 5 is the one not enforced.
  EXPECT_EQ(summary_, "SALES \u2192 " + script() +
                          ": 4 tables, 11 rows, 6 indexes, 8 computed (6 generated), 3 views, 8 rules (7 enforced)\n");
  for (const auto& [table, cols] : kTables) {
    std::vector<std::vector<std::string>> csv = dump(table);
    ASSERT_FALSE(csv.empty());
    std::string list;
    // The names are quoted because PostgreSQL folds unquoted ones to lower case, and "order" would
    // not parse at all.
    for (size_t k = 0; k < cols.size(); ++k) list += (k ? ", \"" : "\"") + cols[k].name + "\"";
    std::vector<std::vector<std::string>> got = rows("SELECT " + list + " FROM \"" + table + "\" ORDER BY 1");
    ASSERT_EQ(got.size() + 1, csv.size()) << table;
    // Both sides are ordered by the first column, a number without repeats in these tables. The
    // header stays at index 0, so row i of the server is line i + 1 of the dump.
    std::sort(csv.begin() + 1, csv.end(), [](const auto& a, const auto& b) { return std::stoll(a[0]) < std::stoll(b[0]); });
    for (size_t i = 0; i < got.size(); ++i) {
      for (size_t k = 0; k < cols.size(); ++k) {
        const std::string& value = got[i][k];
        Expected e = expected_value(cols[k].type, csv[i + 1][k]);
        const std::string where = table + " row " + std::to_string(i + 1) + " " + cols[k].name + " = " + value;
        switch (e.kind) {
          case Expected::kNull: EXPECT_EQ(value, "NULL") << where; break;
          case Expected::kInt:
            if (cols[k].type == values::kCurrency) {
              // numeric(16,2): the amount with its two decimals
              char want[40];
              // The sign is written apart so that it survives amounts under one unit: 3750 gives
              // "37.50" and -5 gives "-0.05".
              std::snprintf(want, sizeof want, "%s%lld.%02lld", e.i < 0 ? "-" : "", std::llabs(e.i) / 100,
                            std::llabs(e.i) % 100);
              EXPECT_EQ(value, want) << where;
            } else {
              EXPECT_EQ(value, std::to_string(e.i)) << where;
            }
            break;
          case Expected::kReal: EXPECT_NEAR(std::stod(value), e.r, e.tolerance) << where; break;
          case Expected::kText:
            // An empty field of the dump may be a null or a blank text, so both are taken.
            if (e.s.empty() && value == "NULL") break;
            EXPECT_EQ(value, e.s) << where;
            break;
        }
      }
    }
  }
  EXPECT_EQ(rows("SELECT \"NOTE\" FROM \"ITEMS\" WHERE \"ID\" = 2")[0][0], "\u00e9t\u00e9");
  // The types of the shared mapping.
  EXPECT_EQ(rows("SELECT data_type, character_maximum_length, numeric_scale FROM information_schema.columns "
                 "WHERE table_name = 'ITEMS' AND column_name IN ('NAME', 'COST', 'DAY', 'AT', 'PRICE', 'W', 'NOTE') "
                 "ORDER BY column_name"),
            (std::vector<std::vector<std::string>>{{"time without time zone", "NULL", "NULL"},
                                                   {"numeric", "NULL", "2"},
                                                   {"date", "NULL", "NULL"},
                                                   {"character varying", "12", "NULL"},
                                                   {"text", "NULL", "NULL"},
                                                   {"real", "NULL", "NULL"},
                                                   {"double precision", "NULL", "NULL"}}));
}

TEST_F(ExportPgTest, IndexesGeneratedColumnsAndViews) {
  ASSERT_NO_FATAL_FAILURE(export_and_load());
  // An index is named after its table and column. None may be unique, since keys repeat: two items
  // are called "apple".
  EXPECT_EQ(rows("SELECT c.relname, i.indisunique FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid "
                 "JOIN pg_class t ON t.oid = i.indrelid JOIN pg_namespace n ON n.oid = t.relnamespace "
                 "WHERE n.nspname = 'public' ORDER BY 1"),
            (std::vector<std::vector<std::string>>{{"ITEMS.COST", "f"}, {"ITEMS.ID", "f"}, {"ITEMS.NAME", "f"},
                                                   {"KUNDE.CID", "f"}, {"order.ID", "f"}, {"order.OID", "f"}}));
  EXPECT_EQ(rows("SELECT column_name FROM information_schema.columns WHERE table_name = 'ITEMS' AND "
                 "is_generated = 'ALWAYS' ORDER BY ordinal_position"),
            (std::vector<std::vector<std::string>>{{"TOTAL"}, {"HALF"}, {"LABEL"}, {"NEXT"}, {"LATER"}, {"TWICE"}}));
  // WRONG is the 17th column of ITEMS. In row 4 QTY is 0, so the expression gives 1 while 5 is
  // stored; the column stays a plain one and its comment says why.
  EXPECT_EQ(rows("SELECT col_description('\"ITEMS\"'::regclass, 17)")[0][0],
            "computed: ABS('QTY') + 1 (stored values: SQLite's values differ from the stored ones in 1 row, the first "
            "row 4)");
  // A new row gets the server's values of the generated columns.
  bool ok = false;
  std::string err = server_->query(db_, "INSERT INTO \"ITEMS\" (\"ID\", \"NAME\", \"PRICE\", \"QTY\", \"DAY\", \"AT\", "
                                        "\"COST\", \"W\") VALUES (9, 'apple', 1.5, 4, '2001-02-27', '23:59:59', 2.50, 1)",
                                   ok);
  EXPECT_TRUE(ok) << err;
  // TOTAL is 2.50 * 4, NEXT passes the end of a February with 28 days, and LATER wraps over
  // midnight.
  EXPECT_EQ(rows("SELECT \"TOTAL\", \"HALF\", \"LABEL\", \"NEXT\", \"LATER\", \"TWICE\" FROM \"ITEMS\" WHERE \"ID\" = 9"),
            (std::vector<std::vector<std::string>>{{"10.00", "0.75", "apple kg", "2001-03-06", "00:00:59", "2"}}));
  std::vector<std::vector<std::string>> v2, v3;
  // The expected rows come from the dump, which does not have item 9 inserted above. The views
  // still agree, because no order names item 9.
  expected_views(v2, v3);
  auto null_free = [](std::vector<std::vector<std::string>> r) {
    for (auto& row : r)
      for (auto& f : row) f = f == "NULL" ? "" : f;
    return r;
  };
  EXPECT_EQ(null_free(rows("SELECT * FROM \"V2\" ORDER BY 1, 2, 3")), v2);
  // PostgreSQL sorts nulls last by default, while the expected rows have the missing city as "",
  // which sorts first.
  EXPECT_EQ(null_free(rows("SELECT * FROM \"V3\" ORDER BY 1 NULLS FIRST, 2, 3, 4, 5")), v3);
  EXPECT_EQ(rows("SELECT count(*) FROM \"V4\" JOIN \"LEER\" USING (\"CID\")"), (std::vector<std::vector<std::string>>{{"0"}}));
}

TEST_F(ExportPgTest, EachEnforcedRuleRefusesABreakingRowWithItsMessageAndTakesAKeepingOne) {
  ASSERT_NO_FATAL_FAILURE(export_and_load());
  for (const RuleCase& c : rule_cases(false)) {
    bool ok = false;
    std::string got = server_->query(db_, c.sql, ok);
    if (c.message.empty()) {
      EXPECT_TRUE(ok) << c.what << ": " << got;
    } else {
      EXPECT_FALSE(ok) << c.what;
      // The server wraps the message in text of its own, so it is searched for and not compared
      // whole.
      EXPECT_NE(got.find(c.message), std::string::npos) << c.what << ": " << got;
    }
  }
  // Rule 5, whose only line cannot be applied, is a comment of the script.
  std::string text = qdtest::read_file(script());
  EXPECT_NE(text.find("-- rule 5 \"an operator without meaning\": NAME in KUNDE MATCHES; and CID in KUNDE CONTAINS \"1\" (not enforced:"),
            std::string::npos);
}

TEST_F(ExportPgTest, RefusalsAreTheSqliteExportsAndTheProgramExportsFromItsCommandLine) {
  // The script's path is taken before the export runs, which must then fail and leave the content
  // as it was.
  qdtest::write_file(script(), "keep me");
  qdtest::CompanionRun r = qdtest::run_companion("export", {"postgres", "SALES", script()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(qdtest::read_file(script()), "keep me");
  r = qdtest::run_companion("export", {"postgres", "SALES", dir_.file("missing/x.sql")});
  EXPECT_EQ(r.status, 1);
  // Finding the text at position 0 tests for a prefix; the system's reason after the colon is left
  // open.
  EXPECT_EQ(r.err.rfind("qddefine: cannot write " + dir_.file("missing/x.sql") + ": ", 0), 0u) << r.err;
  // The program itself, from its command line.
  qdtest::RunOptions o;
  // The file name is relative, so the script lands in the test directory that is set as the
  // working directory. No export was loaded earlier in this test, so db_ is still empty when the
  // script goes in.
  o.args = {"--export", "postgres", "SALES", "SALES.SQL"};
  o.cwd = dir_.path();
  qdtest::RunResult run = qdtest::run_qd(o);
  EXPECT_EQ(run.exit_status, 0) << run.stderr_text;
  std::string out;
  EXPECT_EQ(server_->load(db_, dir_.file("SALES.SQL"), out), 0) << out;
  EXPECT_EQ(server_->query(db_, "SELECT count(*) FROM \"order\""), "4\n");
}

}  // namespace

}  // namespace exptest
