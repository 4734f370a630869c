// --export sqlite: the database moved to SQLite, read back through the
// SQLite library and held against --dump (rows, value by value), the
// indexes, the computed columns SQLite computes, the views (against rows
// joined from --dump here) and the rules SQLite enforces; and the refusals.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <dirent.h>
#include <set>
#include <string>
#include <vector>

#include "shell/export_env.h"
#include "support/companion_run.h"
#include "support/qdrun.h"
#include "storage/catalog/catalog.h"
#include "storage/systables/rulapl.h"
#include "values/convert.h"
#include "values/types.h"

namespace exptest {

namespace {

// An SQLite database read back: each query's rows as texts ("NULL" for a
// null), or the error SQLite gave.
class Db {
 public:
  // The flags leave out SQLITE_OPEN_CREATE, so a file the export did not write makes the opening
  // fail instead of giving a new, empty database.
  explicit Db(const std::string& path) { ok_ = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK; }
  // SQLite usually hands out a handle even when opening fails, and that one must be closed too.
  // Closing a null handle does nothing.
  ~Db() { sqlite3_close(db_); }
  bool ok() const { return ok_; }
  sqlite3* get() { return db_; }

  std::vector<std::vector<std::string>> rows(const std::string& sql) {
    std::vector<std::vector<std::string>> out;
    sqlite3_stmt* st = nullptr;
    // If the statement cannot be prepared, st stays null, the loop is skipped and the result is
    // empty. A caller that reads [0][0] therefore relies on a statement that runs and finds a row.
    EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sql << ": " << sqlite3_errmsg(db_);
    while (st != nullptr && sqlite3_step(st) == SQLITE_ROW) {
      std::vector<std::string> r;
      for (int i = 0; i < sqlite3_column_count(st); ++i) {
        // The pointer belongs to SQLite and holds until the next step, so the text is copied at
        // once. Numbers are turned into text by this call, a REAL 2 into "2.0".
        const unsigned char* t = sqlite3_column_text(st, i);
        r.push_back(t == nullptr ? "NULL" : reinterpret_cast<const char*>(t));
      }
      out.push_back(r);
    }
    sqlite3_finalize(st);
    return out;
  }

  // "" when `sql` ran, else SQLite's message.
  std::string exec(const std::string& sql) {
    char* msg = nullptr;
    int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &msg);
    // The message is copied before it is freed. It was allocated by SQLite and has to go back
    // through sqlite3_free, which accepts null.
    std::string m = rc == SQLITE_OK ? "" : (msg != nullptr ? msg : "error");
    sqlite3_free(msg);
    return m;
  }

 private:
  sqlite3* db_ = nullptr;
  bool ok_ = false;
};

class ExportSqliteTest : public ExportTest {
 protected:
  // Returns the run without judging it, because some tests need the export to fail and look at its
  // status and error text.
  qdtest::CompanionRun export_to(const std::string& file) {
    return qdtest::run_companion("export", {"sqlite", "SALES", file});
  }
  std::string out() const { return dir_.file("out.db"); }
};

// The files of a directory (names), to see that nothing was left behind.
std::set<std::string> files_in(const std::string& dir) {
  // A directory that cannot be opened gives the same empty set as one without files.
  std::set<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.insert(e->d_name);
    closedir(d);
  }
  return names;
}

TEST_F(ExportSqliteTest, EveryRowEqualsDumpValueByValueWithTypesRespected) {
  qdtest::CompanionRun r = export_to(out());
  ASSERT_EQ(r.status, 0) << r.err;
  Db db(out());
  ASSERT_TRUE(db.ok());
  for (const auto& [table, cols] : kTables) {
    std::vector<std::vector<std::string>> csv = dump(table);
    ASSERT_FALSE(csv.empty());
    std::string list;
    // Two fields are asked for per column, its storage type and its value, so column k is found at
    // 2 * k and 2 * k + 1. SQLite stores values of any type in most columns, and the type shows
    // that a number did not go in as text.
    for (size_t k = 0; k < cols.size(); ++k) list += (k ? ", typeof(\"" : "typeof(\"") + cols[k].name + "\"), \"" + cols[k].name + "\"";
    // The order of the rowids is the order in which rows were inserted. Unlike in the PostgreSQL
    // test nothing is sorted, so the export also has to keep the order of the dump.
    std::vector<std::vector<std::string>> got = db.rows("SELECT " + list + " FROM \"" + table + "\" ORDER BY rowid");
    ASSERT_EQ(got.size() + 1, csv.size()) << table;
    for (size_t i = 0; i < got.size(); ++i) {
      for (size_t k = 0; k < cols.size(); ++k) {
        const std::string& kind = got[i][2 * k];
        const std::string& value = got[i][2 * k + 1];
        Expected e = expected_value(cols[k].type, csv[i + 1][k]);
        const std::string where = table + " row " + std::to_string(i + 1) + " " + cols[k].name + " = " + value;
        switch (e.kind) {
          case Expected::kNull: EXPECT_EQ(kind, "null") << where; break;
          case Expected::kInt:
            // Amounts arrive as whole cents, so a currency column is an integer here and needs no
            // case of its own.
            EXPECT_EQ(kind, "integer") << where;
            EXPECT_EQ(value, std::to_string(e.i)) << where;
            break;
          case Expected::kReal:
            EXPECT_EQ(kind, "real") << where;
            EXPECT_NEAR(std::stod(value), e.r, e.tolerance) << where;
            break;
          case Expected::kText:
            // A blank text is "" (a value), which --dump shows like a null.
            if (e.s.empty() && kind == "null") break;
            EXPECT_EQ(kind, "text") << where;
            EXPECT_EQ(value, e.s) << where;
            break;
        }
      }
    }
  }
  // NOTE is a VARTEXT; its bytes of code page 437 must come back as UTF-8.
  EXPECT_EQ(db.rows("SELECT \"NOTE\" FROM \"ITEMS\" WHERE \"ID\" = 2")[0][0], "\u00e9t\u00e9");
  EXPECT_EQ(db.rows("SELECT \"ST\u00c4DT\" FROM \"KUNDE\" WHERE \"CID\" = 7")[0][0], "K\u00f6ln");
  EXPECT_EQ(db.rows("PRAGMA integrity_check")[0][0], "ok");
}

TEST_F(ExportSqliteTest, SummaryCountsWhatWasExported) {
  qdtest::CompanionRun r = export_to(out());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "SALES \u2192 " + out() +
                       ": 4 tables, 11 rows, 6 indexes, 8 computed (6 generated), 3 views, 8 rules (7 enforced)\n");
  // What is not enforced or kept as stored values is said.
  EXPECT_NE(r.err.find("rule 5 on KUNDE is exported as a comment"), std::string::npos) << r.err;
  // The row is number 3 of ITEMS, which has no PRICE. Rows already stored do not stop the export;
  // they are named on the error output while the status stays 0.
  EXPECT_NE(r.err.find("row of ITEMS break rule 1"), std::string::npos) << r.err;
}

TEST_F(ExportSqliteTest, EveryIndexedColumnHasAnIndexThatAllowsRepeatedKeys) {
  ASSERT_EQ(export_to(out()).status, 0);
  Db db(out());
  // SQLite compares names byte by byte, so upper case sorts before lower case and "order" comes
  // last.
  auto idx = db.rows("SELECT tbl_name, name FROM sqlite_master WHERE type = 'index' ORDER BY name");
  std::vector<std::vector<std::string>> want = {{"ITEMS", "ITEMS.COST"}, {"ITEMS", "ITEMS.ID"},   {"ITEMS", "ITEMS.NAME"},
                                                {"KUNDE", "KUNDE.CID"},  {"order", "order.ID"}, {"order", "order.OID"}};
  EXPECT_EQ(idx, want);
  for (const auto& i : want) {
    // The column name unique is also a keyword and needs its quotes. A value of 0 means the index
    // takes repeated keys.
    auto info = db.rows("SELECT \"unique\" FROM pragma_index_list('" + i[0] + "') WHERE name = '" + i[1] + "'");
    ASSERT_EQ(info.size(), 1u) << i[1];
    EXPECT_EQ(info[0][0], "0") << i[1];
  }
  // Two rows share the key "apple".
  EXPECT_EQ(db.rows("SELECT count(*) FROM \"ITEMS\" INDEXED BY \"ITEMS.NAME\" WHERE \"NAME\" = 'apple'")[0][0], "2");
}

TEST_F(ExportSqliteTest, TranslatedComputedColumnsAreGeneratedAndTheOthersKeepTheirValues) {
  ASSERT_EQ(export_to(out()).status, 0);
  Db db(out());
  // The plain table_info leaves generated columns out; table_xinfo lists them and marks them in
  // its hidden field.
  auto cols = db.rows("SELECT name, hidden FROM pragma_table_xinfo('ITEMS')");
  std::set<std::string> generated;
  for (const auto& c : cols)
    if (c[1] == "3") generated.insert(c[0]);  // 3: a stored generated column
  EXPECT_EQ(generated, (std::set<std::string>{"TOTAL", "HALF", "LABEL", "NEXT", "LATER", "TWICE"}));
  std::string sql = db.rows("SELECT sql FROM sqlite_master WHERE name = 'ITEMS'")[0][0];
  // The power operator has no translation; WRONG's stored values differ
  // from its expression in one row.  Both keep their expression in a comment.
  EXPECT_NE(sql.find("\"SQ\" REAL /* computed: 'PRICE' ^ 2 (stored values:"), std::string::npos) << sql;
  EXPECT_NE(sql.find("\"WRONG\" INTEGER /* computed: ABS('QTY') + 1 (stored values: SQLite's values differ from the "
                     "stored ones in 1 row, the first row 4) */"),
            std::string::npos)
      << sql;
  // A new row gets SQLite's values of the generated columns.
  EXPECT_EQ(db.exec("INSERT INTO \"ITEMS\" (\"ID\", \"NAME\", \"PRICE\", \"QTY\", \"DAY\", \"AT\", \"COST\", \"W\") "
                    "VALUES (9, 'apple', 1.5, 4, '2001-02-27', '23:59:59', 250, 1)"),
            "");
  EXPECT_EQ(db.rows("SELECT \"TOTAL\", \"HALF\", \"LABEL\", \"NEXT\", \"LATER\", \"TWICE\" FROM \"ITEMS\" WHERE \"ID\" = 9"),
            (std::vector<std::vector<std::string>>{{"1000", "0.75", "apple kg", "2001-03-06", "00:00:59", "2.0"}}));
}

TEST_F(ExportSqliteTest, ViewsReturnTheRowsTheirDefinitionSelects) {
  ASSERT_EQ(export_to(out()).status, 0);
  Db db(out());
  std::vector<std::vector<std::string>> v2, v3;
  expected_views(v2, v3);
  auto got2 = db.rows("SELECT * FROM \"V2\" ORDER BY 1, 2, 3");
  for (auto& r : got2)
    for (auto& f : r) f = f == "NULL" ? "" : f;
  EXPECT_EQ(got2, v2);
  // Both sides could agree by being empty; the fixed count rules that out.
  EXPECT_EQ(got2.size(), 3u);
  // SQLite sorts nulls first, which is where the missing city, an empty text, stands in the
  // expected rows.
  auto got3 = db.rows("SELECT * FROM \"V3\" ORDER BY 1, 2, 3, 4, 5");
  for (auto& r : got3) {
    for (auto& f : r) f = f == "NULL" ? "" : f;
    // PRICE is a REAL, which SQLite shows as "2.0" where the dump has "2". Cutting ".0" makes the
    // two comparable and leaves 3.5 and 0.5 as they are.
    if (r[4].size() > 2 && r[4].compare(r[4].size() - 2, 2, ".0") == 0) r[4].resize(r[4].size() - 2);
  }
  EXPECT_EQ(got3, v3);
  EXPECT_EQ(got3.size(), 3u);
  // A view over a table without rows is there, and selects nothing.
  EXPECT_EQ(db.rows("SELECT sql FROM sqlite_master WHERE name = 'V4'"),
            (std::vector<std::vector<std::string>>{{"CREATE VIEW \"V4\" AS SELECT \"KUNDE\".\"CID\" AS \"CID\", "
                                                     "\"LEER\".\"X\" AS \"X\" FROM \"KUNDE\", \"LEER\" WHERE "
                                                     "\"KUNDE\".\"CID\" = \"LEER\".\"CID\""}}));
  EXPECT_EQ(db.rows("SELECT count(*) FROM \"V4\"")[0][0], "0");
}

TEST_F(ExportSqliteTest, EachEnforcedRuleRefusesABreakingRowWithItsMessageAndTakesAKeepingOne) {
  ASSERT_EQ(export_to(out()).status, 0);
  Db db(out());
  // The argument true asks for amounts in whole cents. Accepted rows stay in the database, as
  // there is no rollback between the cases.
  for (const RuleCase& c : rule_cases(true)) {
    std::string got = db.exec(c.sql);
    if (c.message.empty()) EXPECT_EQ(got, "") << c.what;
    else EXPECT_NE(got.find(c.message), std::string::npos) << c.what << ": " << got;
  }
  // Rule 5 has an operator without meaning: a comment with its text.
  std::string kunde = db.rows("SELECT sql FROM sqlite_master WHERE name = 'KUNDE'")[0][0];
  EXPECT_NE(kunde.find("/* rule 5 \"an operator without meaning\": NAME in KUNDE MATCHES; and CID in KUNDE CONTAINS \"1\" (not enforced: none of its lines can be applied"),
            std::string::npos)
      << kunde;
}

// A row of table t from texts as --dump shows them ("" = null): its words
// as the program stores it, and the SQL values of the export.
struct Candidate {
  std::vector<int16_t> words;
  std::string values;
};
Candidate candidate(int t, const std::vector<ColType>& cols, const std::vector<std::string>& cells) {
  Candidate c;
  // Column k of cols is taken as the k-th catalog column of the table. The list may stop early but
  // must not skip a column or change the order.
  const int fc = storage::RELTAB.first_col[t];
  int words = 0;
  // The row has to reach the last word of the column that ends furthest. A column at word 3 that
  // is 6 words long ends at word 8, hence the minus 1.
  for (size_t k = 0; k < cols.size(); ++k)
    words = std::max(words, storage::ATTTAB.word_pos[fc + static_cast<int>(k)] + storage::lenatt(fc + static_cast<int>(k)) - 1);
  // Two blanks in every word, so a text shorter than its column is already padded when it is
  // copied in.
  c.words.assign(static_cast<size_t>(words), 0x2020);
  for (size_t k = 0; k < cols.size(); ++k) {
    const int col = fc + static_cast<int>(k);
    // Word positions count from 1 and the vector from 0.
    uint8_t* at = reinterpret_cast<uint8_t*>(c.words.data() + storage::ATTTAB.word_pos[col] - 1);
    // A row with fewer cells than columns counts as null in the rest.
    const std::string& v = k < cells.size() ? cells[k] : std::string();
    // Texts are copied as they are and cut at the column's length. The other types go through the
    // program's own conversion, which returns 0 when the text was a proper value.
    if (v.empty()) values::setnul(at);
    else if (cols[k].type == values::kText) std::memcpy(at, v.data(), std::min<size_t>(v.size(), storage::ATTTAB.length[col]));
    else EXPECT_EQ(values::attmov(v.data(), static_cast<int>(v.size()), cols[k].type, at), 0) << v;
    Expected e = expected_value(cols[k].type, v);
    // An empty text becomes '' in the SQL while the words hold a null, so the exported rules must
    // treat a blank like a null to agree with the program. Texts are put between quotes unchanged
    // and so must not contain an apostrophe.
    std::string lit = e.kind == Expected::kNull ? "NULL"
                      : e.kind == Expected::kInt ? std::to_string(e.i)
                      : e.kind == Expected::kReal ? v
                                                  : "'" + e.s + "'";
    c.values += (k ? ", " : "") + lit;
  }
  return c;
}

TEST_F(ExportSqliteTest, EnforcedRulesRefuseExactlyTheRowsTheRulesMeaningRefuses) {
  ASSERT_EQ(export_to(out()).status, 0);
  Db db(out());
  // The catalog has to be open from here on: table_no, rows_of and candidate all read it. The
  // export before it ran as a separate step on the closed files.
  ASSERT_TRUE(open_sales());
  std::vector<storage::RuleRow> lines;
  // The rules are read back from the stored table and not from the spec, line by line; rulgrp then
  // joins the lines that belong to one rule.
  for (const qdtest::StoredRow& r : rows_of(table_no("SYSRULES"))) {
    storage::RuleRow x;
    ASSERT_TRUE(storage::rulrow(r.words.data(), static_cast<int>(r.words.size()), x));
    lines.push_back(x);
  }
  const std::vector<storage::RuleDef> defs = storage::rulgrp(lines);
  // Gives the rule code a way to read other tables. Rule 2 needs it, as it looks up an order's ID
  // among the rows of ITEMS.
  storage::TableRows read = [](int t, const storage::RowVisitor& each) {
    for (const qdtest::StoredRow& r : rows_of(t)) each(r.words.data(), static_cast<int>(r.words.size()));
    return true;
  };
  // The columns SQLite takes (not the generated ones), with the values the
  // program's row holds for the computed ones.
  const std::vector<ColType> item_cols = {{"ID", values::kInteger}, {"NAME", values::kText}, {"PRICE", values::kReal},
                                          {"QTY", values::kInteger}, {"DAY", values::kDate}, {"AT", values::kTime},
                                          {"COST", values::kCurrency}, {"W", values::kDouble}};
  struct Table {
    const char* name;
    std::vector<ColType> cols;
    std::vector<std::vector<std::string>> rows;
  };
  // Most rows lie at or just beyond the limit of a rule, where a translated comparison would
  // differ first: COST 1.05 against 1.06, DAY on 01/01/2000 against the day before, PRICE 0
  // against 0.0001. Others leave a tested column null.
  const std::vector<Table> tables = {
      {"ITEMS", item_cols,
       {{"30", "apple", "0.5", "100", "01/01/2000", "", "1.05", "1"},    // QTY at the limit; COST = 1.05
        {"31", "apple", "0.5", "100", "01/01/2000", "", "1.06", "1"},
        {"32", "Happy", "0.0001", "0", "12/31/1999", "", "0", "-0.5"},  // contains across case
        {"33", "pear", "1", "5", "12/31/1999", "", "2", "1"},           // old enough
        {"34", "pear", "1", "5", "01/01/2000", "", "2", "1"},           // the day of the limit
        {"35", "apple", "0", "5", "", "", "2", "1"},                    // price at the limit
        {"36", "", "1", "5", "", "", "2", "1"},
        {"37", "apple", "1", "-1", "", "", "-2", "1"},
        {"38", "apple", "1", "101", "", "", "2", "1"},
        {"39", "apple", "1", "5", "", "", "2", ""},
        {"40", "\x82pp\x82", "1", "5", "", "", "2", "1"}}},
      {"order", {{"OID", values::kInteger}, {"ID", values::kInteger}, {"CID", values::kInteger}, {"QTY", values::kInteger}},
       {{"300", "1", "7", "0"}, {"301", "99", "7", "1"}, {"302", "", "7", "1"}, {"303", "4", "", "-1"}}},
      {"KUNDE", {{"CID", values::kInteger}, {"NAME", values::kText}, {"ST\u00c4DT", values::kText}},
       {{"7", "", ""}, {"8", "", ""}, {"9", "", ""}, {"1", "x", ""}, {"-5", "", "Ulm"}}},
  };
  int refused = 0, kept = 0;
  for (const Table& tb : tables) {
    const int t = table_no(tb.name);
    storage::RuleSet set;
    // A set holds the rules for one table, so it is prepared anew for each.
    ASSERT_TRUE(storage::rulprp(t, defs, read, set));
    for (const auto& cells : tb.rows) {
      std::vector<std::string> full = cells;
      std::vector<ColType> cols = tb.cols;
      if (std::string(tb.name) == "ITEMS") {
        // TOTAL, which rule 8 reads, as the program computes it.
        Candidate base = candidate(t, cols, cells);
        // Cents times a whole number stay cents: 1.05 and 100 give 10500, which is written as
        // 105.00.
        long long cost = expected_value(values::kCurrency, cells[6]).i, qty = cells[3].empty() ? 0 : std::stoll(cells[3]);
        char total[32];
        std::snprintf(total, sizeof total, "%lld.%02lld", cost * qty / 100, std::llabs(cost * qty % 100));
        // The row grows to the 17 columns of ITEMS, the added ones null. Field 9 is TOTAL, and it
        // too stays null when COST or QTY is.
        full.resize(17, "");
        // The sign is taken off the printed text if it is there and put back from the product. A
        // product of -5 prints as "0.05" and would otherwise lose its minus.
        full[9] = cells[3].empty() || cells[6].empty() ? "" : (cost * qty < 0 ? "-" : "") + std::string(total + (total[0] == '-'));
        cols = kTables[0].second;
      }
      // The program's row holds TOTAL, while the INSERT below must not name it. Hence two
      // candidates: the words of this one go to rulchk and the values of the other to SQLite.
      Candidate c = candidate(t, cols, full);
      std::string names;
      for (size_t k = 0; k < tb.cols.size(); ++k) names += (k ? ", \"" : "\"") + tb.cols[k].name + "\"";
      Candidate sql = candidate(t, tb.cols, cells);
      // Gives the first rule the row breaks, or null when it keeps them all.
      const storage::PreparedRule* broken = storage::rulchk(set, c.words.data(), static_cast<int>(c.words.size()));
      // The savepoint is rolled back whether the row went in or not, so the rows are judged
      // independently and the database stays as exported.
      std::string got = db.exec("SAVEPOINT s; INSERT INTO \"" + std::string(tb.name) + "\" (" + names + ") VALUES (" +
                                sql.values + ")");
      db.exec("ROLLBACK TO s; RELEASE s");
      const std::string where = std::string(tb.name) + " " + sql.values;
      if (broken == nullptr) {
        EXPECT_EQ(got, "") << where;
        ++kept;
      } else {
        ++refused;
        EXPECT_NE(got, "") << where << " breaks rule " << broken->number;
        // The first rule the program finds broken may not be the one SQLite
        // tests first; the refusal names one that the row breaks.
        bool named = false;
        // Each rule is put into a set of its own and checked alone. That tells whether the rule
        // named in SQLite's message is really one this row breaks, even when it breaks several.
        for (const storage::PreparedRule& r : set.rules)
          named = named || (got.find(r.message) != std::string::npos &&
                            storage::rulchk(storage::RuleSet{{r}, {}}, c.words.data(), static_cast<int>(c.words.size())));
        EXPECT_TRUE(named) << where << ": " << got;
      }
    }
  }
  // Guards against a run in which one verdict hardly occurs and the comparison shows little.
  EXPECT_GT(refused, 8);
  EXPECT_GT(kept, 3);
  close_sales();
}

// The lines of `csv` (a header, then rows in --dump's form) that --load
// refuses for table `table`, by line number, from its refusal lines.
std::set<int> load_refuses(const std::string& path, const std::string& table) {
  qdtest::CompanionRun r = qdtest::run_companion("load", {"SALES", table, path});
  // The files passed here contain at least one bad line each, so a load that succeeds is a
  // failure.
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  std::set<int> lines;
  // A refusal has the form path:line, so the number starts one character after the path. atoi
  // stops at the first character that is no digit, and the set folds several refusals of one line
  // into one.
  for (size_t at = r.err.find(path + ":"); at != std::string::npos; at = r.err.find(path + ":", at + 1))
    lines.insert(std::atoi(r.err.c_str() + at + path.size() + 1));
  return lines;
}

TEST_F(ExportSqliteTest, EnforcedRulesRefuseExactlyTheLinesLoadRefuses) {
  ASSERT_EQ(export_to(out()).status, 0);
  struct Case {
    const char* table;
    std::vector<ColType> cols;
    std::vector<std::vector<std::string>> rows;
  };
  // AT is left out, as the header names the columns given. Row 60 has QTY 0 and so a TOTAL below
  // its cost; row 61 has a TOTAL equal to its COST, the limit of rule 8. Both reach rule 8 through
  // a column that neither the file nor the INSERT contains.
  const std::vector<Case> cases = {
      {"ITEMS",
       {{"ID", values::kInteger}, {"NAME", values::kText}, {"PRICE", values::kReal}, {"QTY", values::kInteger},
        {"DAY", values::kDate}, {"COST", values::kCurrency}, {"W", values::kDouble}},
       {{"50", "apple", "0.5", "100", "01/01/2000", "1.05", "1"},
        {"51", "apple", "0.5", "100", "01/01/2000", "1.06", "1"},
        {"52", "Happy", "0.0001", "0", "12/31/1999", "0", "-0.5"},
        {"53", "pear", "1", "5", "12/31/1999", "2", "1"},
        {"54", "pear", "1", "5", "01/01/2000", "2", "1"},
        {"55", "apple", "0", "5", "", "2", "1"},
        {"56", "", "1", "5", "", "2", "1"},
        {"57", "apple", "1", "-1", "", "-2", "1"},
        {"58", "apple", "1", "101", "", "2", "1"},
        {"59", "apple", "1", "5", "", "2", ""},
        {"60", "apple", "1", "0", "", "2", "1"},
        {"61", "APPLE", "1", "1", "", "1", "1"}}},
      {"order",
       {{"OID", values::kInteger}, {"ID", values::kInteger}, {"CID", values::kInteger}, {"QTY", values::kInteger}},
       {{"300", "1", "7", "0"}, {"301", "99", "7", "1"}, {"302", "", "7", "1"}, {"303", "4", "", "-1"}, {"304", "2", "1", "1"}}},
      {"KUNDE",
       {{"CID", values::kInteger}, {"NAME", values::kText}, {"ST\u00c4DT", values::kText}},
       {{"7", "", ""}, {"8", "", ""}, {"9", "", ""}, {"1", "x", ""}, {"-5", "", "Ulm"}}},
  };
  Db db(out());
  int refused = 0;
  for (const Case& c : cases) {
    std::string csv, names;
    for (size_t k = 0; k < c.cols.size(); ++k) {
      csv += (k ? "," : "") + c.cols[k].name;
      names += (k ? ", \"" : "\"") + c.cols[k].name + "\"";
    }
    csv += "\r\n";
    std::set<int> lite;
    int line = 1;
    for (const auto& row : c.rows) {
      ++line;
      std::string values;
      for (size_t k = 0; k < c.cols.size(); ++k) {
        csv += (k ? "," : "") + row[k];
        Expected e = expected_value(c.cols[k].type, row[k]);
        // Empty texts go in as NULL here, where the test before sends ''. Between them the two
        // tests cover both forms.
        values += (k ? ", " : "") + (e.kind == Expected::kNull || (e.kind == Expected::kText && e.s.empty()) ? "NULL"
                                     : e.kind == Expected::kInt                                                ? std::to_string(e.i)
                                     : e.kind == Expected::kReal                                               ? row[k]
                                                                 : "'" + e.s + "'");
      }
      csv += "\r\n";
      std::string got = db.exec("SAVEPOINT s; INSERT INTO \"" + std::string(c.table) + "\" (" + names + ") VALUES (" +
                                values + ")");
      // Undoes the row in either case, so that SQLite judges every line against the exported data
      // alone.
      db.exec("ROLLBACK TO s; RELEASE s");
      if (!got.empty()) lite.insert(line);
    }
    const std::string path = dir_.file(std::string(c.table) + ".csv");
    qdtest::write_file(path, csv);
    std::set<int> load = load_refuses(path, c.table);
    // Whole sets are compared: a line refused by one side and taken by the other fails the test in
    // either direction.
    EXPECT_EQ(lite, load) << c.table;
    refused += static_cast<int>(load.size());
  }
  EXPECT_GE(refused, 10);
}

TEST_F(ExportSqliteTest, AnExistingFileIsNeverReplaced) {
  qdtest::write_file(out(), "keep me");
  qdtest::CompanionRun r = export_to(out());
  EXPECT_EQ(r.status, 1);
  // The message is compared whole, so the error output may hold nothing besides it.
  EXPECT_EQ(r.err, "qddefine: " + out() + " exists; an export never replaces a file\n");
  EXPECT_EQ(qdtest::read_file(out()), "keep me");
}

TEST_F(ExportSqliteTest, ADamagedDatabaseIsRefusedAndNothingIsWritten) {
  dir_.damaged_on_purpose();  // damaged on purpose
  std::string path = dir_.file("SALES1.QDF");
  std::string cat = qdtest::read_file(path);
  cat[1217 + 28] = static_cast<char>(cat[1217 + 28] + 1);  // a wrong row count
  qdtest::write_file(path, cat);
  // Listed after the damage and before the export. Comparing the whole listing catches a leftover
  // temporary file as well as an output file.
  std::set<std::string> before = files_in(dir_.path());
  qdtest::CompanionRun r = export_to(out());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("the database SALES has problems (qddefine --check SALES lists them); nothing was exported"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(files_in(dir_.path()), before);
}

TEST_F(ExportSqliteTest, ADirectoryThatCannotBeWrittenLeavesNothingBehind) {
  std::string ro = dir_.file("ro");
  ASSERT_EQ(mkdir(ro.c_str(), 0755), 0);
  qdtest::write_file(dir_.file("plain"), "a file");
  // One path lies in a directory that does not exist, the other below a plain file; both fail for
  // any user.
  std::vector<std::string> targets = {dir_.file("missing/out.db"), dir_.file("plain/out.db")};
  // Root may write in spite of the permission bits, so the read-only directory is a case for other
  // users alone.
  if (geteuid() != 0) {
    ASSERT_EQ(chmod(ro.c_str(), 0555), 0);
    targets.push_back(ro + "/out.db");
  }
  for (const std::string& t : targets) {
    qdtest::CompanionRun r = export_to(t);
    EXPECT_EQ(r.status, 1) << t;
    EXPECT_EQ(r.err.rfind("qddefine: cannot write " + t + ": ", 0), 0u) << r.err;
  }
  EXPECT_TRUE(files_in(ro).empty());
  // Write permission is given back so that the directory no longer differs from the others when
  // the test directory is cleared.
  chmod(ro.c_str(), 0755);
}

TEST_F(ExportSqliteTest, TheProgramExportsFromTheCommandLine) {
  qdtest::RunOptions o;
  o.args = {"--export", "sqlite", "SALES", "OUT.DB"};
  o.cwd = dir_.path();
  qdtest::RunResult r = qdtest::run_qd(o);
  EXPECT_EQ(r.exit_status, 0) << r.stderr_text;
  // The summary names the file as it was typed, relative to the working directory, and not by its
  // full path.
  EXPECT_EQ(r.stdout_text.rfind("SALES \u2192 OUT.DB: 4 tables, 11 rows", 0), 0u) << r.stdout_text;
  Db db(dir_.file("OUT.DB"));
  EXPECT_EQ(db.rows("SELECT count(*) FROM \"ITEMS\"")[0][0], "4");
  // A wrong engine and a missing word are wrong command lines.
  o.args = {"--export", "oracle", "SALES", "X.DB"};
  EXPECT_EQ(qdtest::run_qd(o).exit_status, 2);
  o.args = {"--export", "sqlite", "SALES"};
  EXPECT_EQ(qdtest::run_qd(o).exit_status, 2);
  o.args = {"--export", "sqlite", "NOSUCH", "Y.DB"};
  EXPECT_EQ(qdtest::run_qd(o).exit_status, 2);
  // The refused export must not have created its file, so the lookup has to fail.
  EXPECT_NE(access(dir_.file("Y.DB").c_str(), F_OK), 0);
}

// One table whose computed column takes the unary minus of another.
class ExportMinusTest : public qdtest::SalesE2E {};

// The unary minus has its SQL form, so the column is one SQLite computes:
// generated, and a new row gets its value.
TEST_F(ExportMinusTest, AUnaryMinusIsTranslatedAndTheColumnGenerated) {
  // The rows cover a positive, a negative and a null operand. The stored values agree with the
  // expression, which is what lets the column be generated.
  make_sales({{"T", {{"A", values::kInteger}, {"NEG", values::kInteger, 0, false, "-'A'"}},
               {{"3", "-3"}, {"-4", "4"}, {std::nullopt, std::nullopt}}}});
  ASSERT_FALSE(HasFatalFailure());
  const std::string out = dir_.file("out.db");
  qdtest::CompanionRun r = qdtest::run_companion("export", {"sqlite", "SALES", out});
  ASSERT_EQ(r.status, 0) << r.err;
  Db db(out);
  ASSERT_TRUE(db.ok());
  // hidden 3: a stored generated column.
  EXPECT_EQ(db.rows("SELECT name, hidden FROM pragma_table_xinfo('T')"),
            (std::vector<std::vector<std::string>>{{"A", "0"}, {"NEG", "3"}}));
  EXPECT_EQ(db.exec("INSERT INTO \"T\" (\"A\") VALUES (12)"), "");
  // The new row is last by rowid and its -12 comes from SQLite. The null operand gives a null, not
  // 0.
  EXPECT_EQ(db.rows("SELECT \"NEG\" FROM \"T\" ORDER BY rowid"),
            (std::vector<std::vector<std::string>>{{"-3"}, {"4"}, {"NULL"}, {"-12"}}));
}

}  // namespace

}  // namespace exptest
