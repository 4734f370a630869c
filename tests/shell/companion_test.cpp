// The command-line companions run in-process on the sample database:
// --schema and --dump against expected text files, --check's summary and
// exit status, and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/session.h"
#include "shell/companions/companion.h"
#include "shell/globals.h"
#include "shell/reset.h"
#include "storage/check/dbchk.h"
#include "storage/systables/rulapl.h"
#include "values/convert.h"
#include "values/types.h"
#include "storage/files/dbstate.h"
#include "core/dbstat.h"
#include "core/pool.h"
#include "support/companion_run.h"
#include "support/qdrun.h"
#include "support/sampledb.h"
#include "ui/messages/message.h"
#include "core/le.h"
#include "support/test_session.h"

namespace {

class CompanionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The database's settings record gets the settings file's pictures.
    ASSERT_TRUE(qdtest::start_with_sample(dir_.path()));
  }

  // Does nothing in a normal run. With QD_WRITE_EXPECTED set, it stores the actual output as the
  // new expected file.
  static void keep(const std::string& name, const std::string& text) {
    if (std::getenv("QD_WRITE_EXPECTED") != nullptr)
      qdtest::write_file(std::string(QD_SOURCE_DIR) + "/tests/shell/data/" + name, text);
  }

  static std::string expected(const std::string& name) {
    // While expected files are being rewritten this returns an empty text, so the comparison with
    // real output fails and such a run can't pass for a real check.
    if (std::getenv("QD_WRITE_EXPECTED") != nullptr) return "";
    return qdtest::read_file(std::string(QD_SOURCE_DIR) + "/tests/shell/data/" + name);
  }

  qdtest::TempDir dir_;
};

TEST_F(CompanionTest, SchemaListsTablesColumnsTypesAndKeys) {
  qdtest::CompanionRun r = qdtest::run_companion("schema", {"SAMPLE"});
  EXPECT_EQ(r.status, 0) << r.err;
  keep("sample_schema.txt", r.out);
  EXPECT_EQ(r.out, expected("sample_schema.txt"));
  EXPECT_EQ(r.err, "");
}

TEST_F(CompanionTest, DumpShowsLiveRowsAsCsv) {
  qdtest::CompanionRun r = qdtest::run_companion("dump", {"SAMPLE", "types"});  // table names fold case
  EXPECT_EQ(r.status, 0) << r.err;
  keep("sample_types.csv", r.out);
  EXPECT_EQ(r.out, expected("sample_types.csv"));
  qdtest::CompanionRun p = qdtest::run_companion("dump", {"SAMPLE", "PEOPLE"});
  EXPECT_EQ(p.status, 0) << p.err;
  keep("sample_people.csv", p.out);
  EXPECT_EQ(p.out, expected("sample_people.csv"));
}

// A NaN or an infinity in a REAL or DOUBLE column is dumped as its own
// word, never as the empty field of a null, and --load reads the words
// back.  The values are put into the row file's bytes by hand.
TEST_F(CompanionTest, DumpWritesNaNAndInfinitiesAsWords) {
  std::string rows = qdtest::read_file(dir_.file("SAMPLE2.QDF"));
  // The TYPES rows are the last rows of the file: a value is replaced where
  // it is found last, within the bytes of those four rows.
  size_t types_start = std::string::npos;
  auto replace_once = [&](const std::string& from, const std::string& to) {
    size_t at = rows.rfind(from);
    ASSERT_NE(at, std::string::npos);
    if (types_start == std::string::npos) types_start = at;
    ASSERT_LT(at > types_start ? at - types_start : types_start - at, 400u);
    rows.replace(at, from.size(), to);
  };
  auto f64 = [](double v) {
    uint8_t b[8];
    core::putf64(b, v);
    return std::string(reinterpret_cast<char*>(b), 8);
  };
  auto f32 = [](float v) {
    uint8_t b[4];
    core::putf32(b, v);
    return std::string(reinterpret_cast<char*>(b), 4);
  };
  ASSERT_NO_FATAL_FAILURE(replace_once(f32(-0.75f), f32(-HUGE_VALF)));
  ASSERT_NO_FATAL_FAILURE(replace_once(f64(-2.5), f64(std::nan(""))));
  ASSERT_NO_FATAL_FAILURE(replace_once(f32(100.0f), f32(HUGE_VALF)));
  qdtest::write_file(dir_.file("SAMPLE2.QDF"), rows);

  qdtest::CompanionRun r = qdtest::run_companion("dump", {"SAMPLE", "TYPES"});
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines;
  for (size_t at = 0, end; (end = r.out.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(r.out.substr(at, end - at));
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[2], "-42,-Infinity,\"a, comma\",01/02/2000,23:59:59,$-0.05,1000000,\"with \"\"quotes\"\"\"");
  EXPECT_EQ(lines[3], "0,0,,12/07/1996,0:00:00,$ 0.00,NaN,");
  EXPECT_EQ(lines[4].substr(0, 12), "7,Infinity,S");
  EXPECT_EQ(lines[1].substr(0, 6), "1,2.5,");  // the rows around them as before

  // The words read back as the same values.
  for (const char* word : {"NaN", "nan", "Infinity", "-INFINITY"}) {
    SCOPED_TRACE(word);
    double want = 0;
    ASSERT_TRUE(values::nonfinite_read(word, static_cast<int>(std::strlen(word)), want));
    for (int type : {values::kReal, values::kDouble}) {
      storage::Cell c = storage::txtcel(word, static_cast<int>(std::strlen(word)), type);
      ASSERT_FALSE(c.null);
      double got = values::numval(reinterpret_cast<const uint8_t*>(c.bytes.data()), type);
      EXPECT_EQ(std::isnan(got), std::isnan(want));
      if (!std::isnan(want)) {
        EXPECT_EQ(got, want);
      }
    }
  }
  double v = 0;
  EXPECT_FALSE(values::nonfinite_read("NaN ", 4, v));
  EXPECT_FALSE(values::nonfinite_read("Inf", 3, v));
}

// Past the listing limit the report counts what it did not list: none at
// exactly the limit, "1 more problem" for one more, "2 more problems" for two.
TEST_F(CompanionTest, CheckCountsTheProblemsPastTheListing) {
  const struct {
    int extra;
    const char* more;  // the line before the summary, or "" for none
  } cases[] = {{0, ""}, {1, "... and 1 more problem\n"}, {2, "... and 2 more problems\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.extra);
    storage::ChkRpt r;
    r.tables = 1;
    for (int i = 0; i < storage::kMaxListed + c.extra; ++i) r.add("p");
    char* text = nullptr;
    size_t size = 0;
    std::FILE* f = open_memstream(&text, &size);
    ASSERT_NE(f, nullptr);
    shell::chkprt("DB", r, f);
    std::fclose(f);
    std::string out(text, size);
    std::free(text);
    const std::string summary =
        "DB: 1 tables, 0 rows, 0 index entries, " + std::to_string(storage::kMaxListed + c.extra) + " problems\n";
    std::string listed;
    for (int i = 0; i < storage::kMaxListed; ++i) listed += "p\n";
    EXPECT_TRUE(out == listed + c.more + summary) << out.substr(listed.size() < out.size() ? listed.size() : 0);
  }
}

TEST_F(CompanionTest, CheckPrintsSummaryAndStatus) {
  dir_.damaged_on_purpose();  // damaged on purpose
  qdtest::CompanionRun r = qdtest::run_companion("check", {"SAMPLE"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "SAMPLE: 4 tables, 3042 rows, 12070 index entries, 0 problems\n");

  // One changed byte: a wrong row count.
  std::string path = dir_.file("SAMPLE1.QDF");
  std::string cat = qdtest::read_file(path);
  cat[1217 + 28] = static_cast<char>(cat[1217 + 28] + 1);
  qdtest::write_file(path, cat);
  qdtest::CompanionRun bad = qdtest::run_companion("check", {"SAMPLE"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.out,
            "table ITEMS: 3000 live rows found, the catalog counts 3001\n"
            "SAMPLE: 4 tables, 3042 rows, 12070 index entries, 1 problems\n");
}

// The stored expression of ITEMS.TOTAL ('COST' * 2 + 1), damaged in its
// COMPCOLS row or left behind by a change of the catalog.
TEST_F(CompanionTest, CheckLoadsAndTypeChecksStoredExpressions) {
  dir_.damaged_on_purpose();  // damaged on purpose
  const std::string catp = dir_.file("SAMPLE1.QDF"), rowp = dir_.file("SAMPLE2.QDF");
  const std::string cat0 = qdtest::read_file(catp), row0 = qdtest::read_file(rowp);
  auto get32 = [](const std::string& b, size_t at) { return core::get32(reinterpret_cast<const uint8_t*>(b.data() + at)); };
  const size_t table4 = 1217 + 42 * 3, cost = 1217 + 42 * 4 + 18 * 5;
  const size_t data = static_cast<size_t>(get32(cat0, table4 + 32)) - 1 + 10;  // COMPCOLS row data
  struct Case {
    const char* what;
    bool in_catalog;
    size_t at;
    std::string bytes;
    std::string line;
  } cases[] = {
      {"token count above 50", false, data + 32, std::string("\x3D\x00", 2),
       "table ITEMS, column TOTAL: its row in COMPCOLS is damaged"},
      {"result type changed", false, data + 16, std::string("\x01\x00\x00\x00", 4),
       "table ITEMS, column TOTAL: its row in COMPCOLS records the result type 1, the type check gives 6"},
      {"column renamed", true, cost, "PRICE2  ",
       "table ITEMS, column TOTAL: its expression names a column or variable that the table no longer has"},
      {"column now a DATE", true, cost + 10, std::string("\x04\x00", 2),
       "table ITEMS, column TOTAL: its expression does not pass the type check"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string cat = cat0, row = row0;
    (c.in_catalog ? cat : row).replace(c.at, c.bytes.size(), c.bytes);
    qdtest::write_file(catp, cat);
    qdtest::write_file(rowp, row);
    qdtest::CompanionRun r = qdtest::run_companion("check", {"SAMPLE"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out;
  }
}

TEST_F(CompanionTest, RefusalsGiveStatusTwoWithTheReason) {
  dir_.damaged_on_purpose();  // files named as a database's that are not one
  struct Case {
    const char* cmd;
    std::vector<std::string> words;
    std::string reason;
  } cases[] = {
      {"check", {"NOSUCH"}, "cannot open the database NOSUCH: the catalog file C:\\NOSUCH1.QDF does not exist"},
      {"check", {}, "--check wants one database name"},
      {"dump", {"SAMPLE"}, "--dump wants a database name and a table name"},
      {"dump", {"SAMPLE", "MISSING"}, "the database SAMPLE has no table MISSING"},
      {"schema", {"SAMPLE.DAT"}, "is not a database name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    qdtest::CompanionRun r = qdtest::run_companion(c.cmd, c.words);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  // A catalog without the format mark cannot be opened.
  std::string path = dir_.file("SAMPLE1.QDF");
  std::string cat = qdtest::read_file(path);
  cat[0] = 0;
  qdtest::write_file(path, cat);
  qdtest::CompanionRun r = qdtest::run_companion("check", {"SAMPLE"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("no database format mark"), std::string::npos) << r.err;
}

TEST_F(CompanionTest, SchemaAllShowsHiddenSystemTables) {
  qdtest::CompanionRun plain = qdtest::run_companion("schema", {"SAMPLE"});
  EXPECT_EQ(plain.out.find("COMPCOLS"), std::string::npos) << plain.out;
  qdtest::CompanionRun all = qdtest::run_companion("schema", {"SAMPLE"}, true);
  // The leading newline makes the match start at the beginning of a line.
  EXPECT_NE(all.out.find("\nTable COMPCOLS, 1 row (system table)\n  EXPREL    TEXT 8\n"), std::string::npos)
      << all.out;
}

}  // namespace
