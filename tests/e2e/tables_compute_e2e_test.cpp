// Changing tables that hold rows through the headless program: a computed
// column follows the rename of the column it uses, a deleted column put
// back from the removed-column list keeps its values where one typed anew
// starts empty, a TEXT column made VARTEXT next to a new VARTEXT column
// keeps its texts, and a new expression for a middle column recomputes it
// and the computed columns after it while the other columns keep their
// bytes.  What the program leaves is read back from the files: the
// listings, the database check and the stored rows themselves.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/pool.h"
#include "core/text.h"
#include "e2e_util.h"
#include "host/dos/dos.h"
#include "shell/reset.h"
#include "storage/catalog/catalog.h"
#include "storage/files/dbfile.h"
#include "storage/rows/rowstore.h"
#include "support/qdrun.h"
#include "support/salese2e.h"
#include "support/sampledb.h"
#include "support/test_session.h"
#include "values/types.h"

namespace {

using qdtest::ext_key;
using qdtest::RunOptions;
using qdtest::RunResult;

const std::string kEsc = "\x1b", kEnter = "\r", kTab = "\t";
const std::string kF2 = ext_key(60), kEnd = ext_key(79), kLeft = ext_key(75);

// Main menu "change a database", the only database, its owner password
// (none: Enter), then Tables.
const std::string kToTables = "2" + kEnter + kEnter + kEnter + "1" + kEnter;
// Change the table chosen by its first letter, keeping its name.
std::string change(const std::string& letter) { return "2" + kEnter + letter + kEnter + kEnter; }
// Tables menu Return, Close the database, Exit.
const std::string kLeave = "4" + kEnter + "7" + kEnter + kEsc + kEnter;

const std::string kCheckClean = "SALES: 4 tables, 3042 rows, 12070 index entries, 0 problems\n";

// One stored row of a table, and where each column's value lies in it.
struct StoredTable {
  std::vector<std::string> columns;
  std::vector<int> types, words;
  std::vector<std::vector<int16_t>> rows;
  int column(const std::string& name) const {
    for (size_t k = 0; k < columns.size(); ++k)
      if (columns[k] == name) return static_cast<int>(k);
    return -1;
  }
};

class TablesComputeE2E : public ::testing::Test {
 protected:
  void SetUp() override { make_sample(); }
  // The sample database as SALES, made afresh.
  void make_sample() {
    for (const char* f : {"SALES1.QDF", "SALES2.QDF", "SALES3.QDF", "SALES1.QD$"})
      std::filesystem::remove(dir_.file(f));
    ASSERT_TRUE(qdtest::start_session(dir_.path(), {}));
    qdtest::SampleDb s;
    ASSERT_TRUE(qdtest::build_sample_db("SALES", s));
    host::flush_files();
    // The texts the tests look for, from the built message files.
    shell::reset_all();
    ASSERT_TRUE(qdtest::start_session(dir_.path(), {.msglib = true, .msgprg = true}));
    loss_ = e2e::msg(262);
    ASSERT_FALSE(loss_.empty());
    shell::reset_all();
  }
  void TearDown() override { shell::reset_all(); }

  RunResult run(const std::string& input) {
    RunOptions o;
    o.args = {"-R"};
    o.input = input;
    o.cwd = dir_.path();
    return qdtest::run_qd(o);
  }
  std::string companion(const std::vector<std::string>& args) {
    RunOptions o;
    o.args = args;
    o.cwd = dir_.path();
    RunResult r = qdtest::run_qd(o);
    EXPECT_EQ(r.exit_status, 0) << args[0] << "\n" << r.stdout_text << r.stderr_text;
    return r.stdout_text;
  }
  std::string dump(const char* table) { return companion({"--dump", "SALES", table}); }
  std::string schema() { return companion({"--schema", "SALES"}); }
  std::string check() { return companion({"--check", "SALES"}); }

  // The stored rows of `table` in chain order, read through the row store.
  StoredTable stored(const char* table) {
    StoredTable st;
    shell::reset_all();
    EXPECT_TRUE(qdtest::start_session(dir_.path(), {.pool = qdtest::SessionFiles::kPoolIfMissing}));
    EXPECT_EQ(storage::dbopen("SALES", 5), 0);
    const storage::RelTab& r = storage::RELTAB;
    const storage::AttTab& a = storage::ATTTAB;
    char name[8];
    core::setfield(name, 8, table);
    int idx = 0, t = storage::ifind(r.name + 1, r.count, name, 8, idx);
    EXPECT_NE(t, 0) << table;
    if (t != 0) {
      for (int c = r.first_col[t]; c < r.first_col[t] + r.col_count[t]; ++c) {
        st.columns.push_back(core::trimmed(a.name[c], 8));
        st.types.push_back(a.type[c]);
        st.words.push_back(a.word_pos[c]);
      }
      int32_t next = r.first_row[t];
      for (int32_t k = 0; k < r.row_count[t]; ++k) {
        storage::ROWWRK.current = next;
        int pos = 0, words = 0;
        storage::getrow(1, next, pos, words);
        if (core::DBSTAT != 0) break;
        st.rows.emplace_back(core::POOL + pos, core::POOL + pos + words);
      }
      EXPECT_EQ(static_cast<int32_t>(st.rows.size()), r.row_count[t]);
    }
    storage::dbclos();
    shell::reset_all();
    return st;
  }

  qdtest::TempDir dir_;
  std::string loss_;  // message 262: columns that hold data were removed
};

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

// The fields of one CSV line as --dump writes it (quotes doubled inside a
// quoted field, CR before the line end).
std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out(1);
  bool quoted = false;
  for (size_t k = 0; k < line.size(); ++k) {
    char ch = line[k];
    if (quoted) {
      if (ch == '"' && k + 1 < line.size() && line[k + 1] == '"') {
        out.back() += '"';
        ++k;
      } else if (ch == '"') {
        quoted = false;
      } else {
        out.back() += ch;
      }
    } else if (ch == '"') {
      quoted = true;
    } else if (ch == ',') {
      out.emplace_back();
    } else if (ch != '\r') {
      out.back() += ch;
    }
  }
  return out;
}

// Each dumped row as a map from column name to field.
std::vector<std::vector<std::pair<std::string, std::string>>> by_name(const std::string& csv) {
  std::vector<std::string> ls = lines(csv);
  std::vector<std::vector<std::pair<std::string, std::string>>> out;
  if (ls.empty()) return out;
  std::vector<std::string> head = fields(ls[0]);
  for (size_t k = 1; k < ls.size(); ++k) {
    std::vector<std::string> f = fields(ls[k]);
    std::vector<std::pair<std::string, std::string>> row;
    for (size_t c = 0; c < head.size() && c < f.size(); ++c) row.emplace_back(head[c], f[c]);
    out.push_back(row);
  }
  return out;
}
std::string field(const std::vector<std::pair<std::string, std::string>>& row, const std::string& name) {
  for (const auto& [n, v] : row)
    if (n == name) return v;
  return "<no column " + name + ">";
}

int32_t word32(const std::vector<int16_t>& row, int word) {
  return static_cast<int32_t>(static_cast<uint16_t>(row[static_cast<size_t>(word - 1)]) |
                              (static_cast<uint32_t>(static_cast<uint16_t>(row[static_cast<size_t>(word)])) << 16));
}
std::string text_at(const std::vector<int16_t>& row, int word, int chars) {
  return std::string(reinterpret_cast<const char*>(row.data() + (word - 1)), static_cast<size_t>(chars));
}

// ---- a computed column's input renamed ----------------------------------

// COST, which TOTAL = 'COST' * 2 + 1 uses, becomes CHARGE: the stored
// expression prints the new name in the listing and, loaded again, on the
// column screen; no row is rewritten (TOTAL keeps the values it had, which
// the sample did not compute from COST) and the database stays sound.
TEST_F(TablesComputeE2E, RenamingTheInputOfAComputedColumnRenamesItInTheStoredExpression) {
  const std::string before = dump("ITEMS");
  // Column 6 is COST: type over it, keep CURRENCY and the index, Esc.
  RunResult r = run(kToTables + change("I") + kTab + kTab + kTab + kTab + kTab + "CHARGE" + kEnter + kEnter + kEnter +
                    kEsc + kLeave);
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_FALSE(r.any_contains(loss_));

  const std::string s = schema();
  EXPECT_NE(s.find("  CHARGE    CURRENCY      key\n"), std::string::npos) << s;
  EXPECT_NE(s.find("  TOTAL     CURRENCY      computed: 'CHARGE' * 2 + 1\n"), std::string::npos) << s;
  EXPECT_EQ(s.find("COST"), std::string::npos) << s;
  std::string want = before;
  want.replace(want.find(",COST,"), 6, ",CHARGE,");
  EXPECT_EQ(dump("ITEMS"), want);
  EXPECT_EQ(check(), kCheckClean);

  // Changed again: TOTAL's expression as the column screen shows it (the
  // type menu starts on the computed entry), then Esc twice.
  r = run(kToTables + change("I") + kEnd + kLeft + kEnter + kEnter + kEsc + kEsc + kLeave);
  EXPECT_EQ(r.exit_status, 0);
  const qdtest::Snapshot* shown = r.first_with("'CHARGE' * 2 + 1");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->rows[17], "'CHARGE' * 2 + 1");
  EXPECT_EQ(dump("ITEMS"), want);
  EXPECT_EQ(check(), kCheckClean);
}

// ---- a column deleted and inserted again ----------------------------------

// PRICE deleted (F2) and put at the end again: from the removed-column list
// it comes back with its values (no loss to confirm); typed anew it is a
// new column, the loss of the old one is confirmed, and it is empty in
// every row.  Either way the rows are rewritten into the new order and the
// other columns keep their values.
TEST_F(TablesComputeE2E, ADeletedColumnKeepsItsValuesOnlyWhenPutBackFromTheRemovedList) {
  struct Case {
    const char* what;
    std::string keys;  // at the new last position
    bool asks;         // 262/263 shown
    bool kept;         // PRICE holds its old values
  } cases[] = {
      {"from the removed-column list", kEnter + kEnter + kEsc, false, true},
      {"typed anew as REAL", "PRICE" + kEnter + "R" + kEnter + kEnter + kEsc + "Y" + kEnter, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    make_sample();
    const auto before = by_name(dump("ITEMS"));
    RunResult r = run(kToTables + change("I") + kTab + kTab + kF2 + kEnd + c.keys + kLeave);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.any_contains(loss_), c.asks);

    const std::string d = dump("ITEMS");
    EXPECT_EQ(lines(d)[0], "ID,NAME,DAY,AT,COST,WEIGHT,TOTAL,PRICE\r");
    const auto after = by_name(d);
    ASSERT_EQ(after.size(), 3000u);
    ASSERT_EQ(before.size(), 3000u);
    int differ = 0, empty = 0;
    for (size_t k = 0; k < after.size(); ++k) {
      for (const char* col : {"ID", "NAME", "DAY", "AT", "COST", "WEIGHT", "TOTAL"})
        EXPECT_EQ(field(after[k], col), field(before[k], col)) << k << " " << col;
      if (field(after[k], "PRICE") != field(before[k], "PRICE")) ++differ;
      if (field(after[k], "PRICE").empty()) ++empty;
    }
    EXPECT_EQ(differ, c.kept ? 0 : 3000);
    EXPECT_EQ(empty, c.kept ? 0 : 3000);
    EXPECT_EQ(check(), kCheckClean);
  }
}

// ---- TEXT to VARTEXT, and a new VARTEXT column ---------------------------

// TYPES.T (TEXT 10) becomes VARTEXT and REMARK (VARTEXT) is added: each
// text is stored without its trailing blanks, the null text stays null,
// REMARK is the null VARTEXT (length 4, the marker) in every row, and every
// other column shows what it showed.
TEST_F(TablesComputeE2E, TextBecomesVartextBesideANewVartextColumn) {
  const std::string before = dump("TYPES");
  RunResult r = run(kToTables + change("T") + kTab + kTab + kEnter + "V" + kEnter + kEnd + "REMARK" + kEnter + "V" +
                    kEnter + kEsc + kLeave);
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_FALSE(r.any_contains(loss_));

  // The listing: the same values, and an empty REMARK on every line.
  std::vector<std::string> want = lines(before), got = lines(dump("TYPES"));
  ASSERT_EQ(got.size(), want.size());
  for (size_t k = 0; k < want.size(); ++k) {
    want[k].pop_back();  // the CR
    want[k] += k == 0 ? ",REMARK\r" : ",\r";
    EXPECT_EQ(got[k], want[k]) << k;
  }
  EXPECT_NE(schema().find("  T         VARTEXT\n"), std::string::npos);
  EXPECT_EQ(check(), kCheckClean);

  // The stored rows.
  StoredTable st = stored("TYPES");
  ASSERT_EQ(st.rows.size(), 6u);
  const int t = st.column("T"), remark = st.column("REMARK");
  ASSERT_GE(t, 0);
  ASSERT_GE(remark, 0);
  EXPECT_EQ(st.types[static_cast<size_t>(t)], values::kVarText);
  EXPECT_EQ(st.types[static_cast<size_t>(remark)], values::kVarText);
  const char* const texts[] = {"plain", "a, comma", "", "Stra\xE1" "e", nullptr, "ten chars!"};
  const int v = st.column("V");
  ASSERT_GE(v, 0);
  const std::string quotes = "with \"quotes\"", both = "line, and \"both\"", empty, short_text = "short",
                    long_text(60, 'v');
  const std::string* const vtexts[] = {&short_text, &quotes, &empty, &both, nullptr, &long_text};
  for (size_t k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    const std::vector<int16_t>& row = st.rows[k];
    int tw = st.words[static_cast<size_t>(t)], rw = st.words[static_cast<size_t>(remark)];
    int tp = row[static_cast<size_t>(tw - 1)], tl = row[static_cast<size_t>(tw)];
    if (texts[k] == nullptr) {
      EXPECT_EQ(tl, 4);
      EXPECT_EQ(word32(row, tp), values::kNullMarker);
    } else {
      EXPECT_EQ(tl, static_cast<int>(std::strlen(texts[k])));
      EXPECT_EQ(text_at(row, tp, tl), texts[k]);
    }
    int rp = row[static_cast<size_t>(rw - 1)], rl = row[static_cast<size_t>(rw)];
    EXPECT_EQ(rl, 4);
    ASSERT_GT(rp, 0);
    ASSERT_LE(rp + 1, static_cast<int>(row.size()));
    EXPECT_EQ(word32(row, rp), values::kNullMarker);
    // V, carried as it was: the sample's empty text (stored with no word,
    // at the very end of its row) stays an empty text, the null stays null.
    int vw = st.words[static_cast<size_t>(v)];
    int vp = row[static_cast<size_t>(vw - 1)], vl = row[static_cast<size_t>(vw)];
    if (vtexts[k] == nullptr) {
      EXPECT_EQ(vl, 4);
      EXPECT_EQ(word32(row, vp), values::kNullMarker);
    } else {
      EXPECT_EQ(vl, static_cast<int>(vtexts[k]->size()));
      EXPECT_EQ(text_at(row, vp, vl), *vtexts[k]);
    }
  }
}

}  // namespace

// ---- a new expression for column 3 of 5 ------------------------------------

// CALC: A INTEGER, B TEXT 8, C computed REAL 'A' / 2, D INTEGER, E
// computed of C (REAL) or of A and D (INTEGER).  The rows hold E = -1, which
// no expression gives, so a recomputed E shows.
class NewExpressionE2E : public qdtest::SalesE2E {
 protected:
  void make_calc(int e_type, const char* e) {
    using values::kInteger;
    using values::kReal;
    using values::kText;
    make_sales({{"CALC",
                 {{"A", kInteger}, {"B", kText, 8}, {"C", kReal, 0, false, "'A' / 2"}, {"D", kInteger},
                  {"E", e_type, 0, false, e}},
                 {{"5", "five", "2.5", "10", "-1"},
                  {"-3", "x", "-1.5", "7", "-1"},
                  {std::nullopt, "none", std::nullopt, "4", "-1"},
                  {"12", "12", "6", std::nullopt, "-1"}}}});
    failed_ = e2e::msg_prefix(2158);
    ASSERT_FALSE(failed_.empty());
  }
  std::string failed_;  // message 2158: a text result for a number column
};

// Column 3 gets a new expression: it is null in every row, E is computed
// anew from it, A, B and D keep their bytes; an expression that fails on
// every row says so once for the whole rewrite (one key acknowledges it),
// one that only gives no value says nothing.
TEST_F(NewExpressionE2E, ColumnThreeOfFiveNullColumnFiveRecomputedTheOthersKept) {
  struct Case {
    const char* what;
    int e_type;
    const char* e;           // E's expression
    std::string expression;  // C's new expression, typed over the old one
    std::string type;        // result-type keys (none while E uses C: its type stays)
    bool message;            // 2158 shown (and acknowledged with one key)
    std::vector<std::optional<int32_t>> e_after;
  } cases[] = {
      {"'A'/0, E of C", values::kReal, "'C' * 2", "'A'/0", "", false,
       {std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
      {"'A'/0, E of A and D", values::kInteger, "'A' + 'D'", "'A'/0", kEnter, false, {15, 4, std::nullopt, std::nullopt}},
      {"a text as INTEGER, E of A and D", values::kInteger, "'A' + 'D'", "'B'", "I" + kEnter, true,
       {15, 4, std::nullopt, std::nullopt}},
  };
  const std::string kDel = ext_key(83);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir_.path());
    std::filesystem::create_directories(dir_.path());
    make_calc(c.e_type, c.e);
    ASSERT_TRUE(open_sales());
    const int t0 = table_no("CALC");
    std::vector<int> at;
    for (const char* name : {"A", "B", "C", "D", "E"}) at.push_back(storage::ATTTAB.word_pos[column_no(t0, name)]);
    const std::vector<qdtest::StoredRow> before = rows_of(t0);
    close_sales();
    ASSERT_EQ(before.size(), 4u);

    // Column 3: Enter on its name, the computed entry, the expression
    // cleared and typed, the result type, the index question; Esc stores.
    std::string clear;
    for (int k = 0; k < 20; ++k) clear += kDel;
    RunResult r = run("2" + kEnter + kEnter + "1" + kEnter + "2" + kEnter + "C" + kEnter + kEnter + kTab + kTab +
                      kEnter + kEnter + clear + c.expression + kEnter + c.type + kEnter + kEsc +
                      (c.message ? " " : "") + "4" + kEnter + "7" + kEnter + kEsc + kEnter);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.any_contains(failed_), c.message);

    ASSERT_TRUE(open_sales());
    const int t = table_no("CALC");
    ASSERT_NE(t, 0);
    const std::vector<qdtest::StoredRow> after = rows_of(t);
    close_sales();
    ASSERT_EQ(after.size(), before.size());
    for (size_t k = 0; k < after.size(); ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(after[k].text(at[0], 4), before[k].text(at[0], 4));    // A
      EXPECT_EQ(after[k].text(at[1], 8), before[k].text(at[1], 8));    // B
      EXPECT_EQ(after[k].text(at[3], 4), before[k].text(at[3], 4));    // D
      EXPECT_TRUE(after[k].is_null(at[2]));                            // C
      if (c.e_after[k]) EXPECT_EQ(after[k].word32(at[4]), *c.e_after[k]);
      else EXPECT_TRUE(after[k].is_null(at[4]));
    }
    RunResult chk = check();
    EXPECT_EQ(chk.exit_status, 0) << chk.stdout_text;
  }
}

// A column inserted in front moves every column one place on: the
// expressions still name their columns (E = 'A' + 'D' reads D where it now
// lies), and C's new expression is computed from A's new place.
TEST_F(NewExpressionE2E, ExpressionsFollowTheirColumnsWhenAColumnIsInsertedInFront) {
  make_calc(values::kInteger, "'A' + 'D'");
  ASSERT_TRUE(open_sales());
  int t = table_no("CALC");
  std::vector<int> was;
  for (const char* name : {"A", "B", "D"}) was.push_back(storage::ATTTAB.word_pos[column_no(t, name)]);
  const std::vector<qdtest::StoredRow> before = rows_of(t);
  close_sales();

  // F1 opens position 1: N INTEGER, no index; then C (now position 4)
  // gets 'A' * 3, REAL as before.
  std::string clear;
  for (int k = 0; k < 20; ++k) clear += ext_key(83);
  RunResult r = run("2" + kEnter + kEnter + "1" + kEnter + "2" + kEnter + "C" + kEnter + kEnter + ext_key(59) + "N" +
                    kEnter + "I" + kEnter + kEnter + kTab + kTab + kEnter + kEnter + clear + "'A' * 3" + kEnter +
                    kEnter + kEnter + kEsc + "4" + kEnter + "7" + kEnter + kEsc + kEnter);
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_status, 0);

  ASSERT_TRUE(open_sales());
  t = table_no("CALC");
  ASSERT_NE(t, 0);
  std::vector<int> now;
  for (const char* name : {"N", "A", "B", "C", "D", "E"}) now.push_back(storage::ATTTAB.word_pos[column_no(t, name)]);
  const std::vector<qdtest::StoredRow> after = rows_of(t);
  close_sales();
  EXPECT_EQ(now, (std::vector<int>{1, 3, 5, 9, 11, 13}));
  ASSERT_EQ(after.size(), 4u);
  const std::optional<float> c_want[] = {15.0f, -9.0f, std::nullopt, 36.0f};
  const std::optional<int32_t> e_want[] = {15, 4, std::nullopt, std::nullopt};
  for (size_t k = 0; k < after.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(after[k].is_null(now[0]));
    EXPECT_EQ(after[k].text(now[1], 4), before[k].text(was[0], 4));  // A
    EXPECT_EQ(after[k].text(now[2], 8), before[k].text(was[1], 8));  // B
    EXPECT_EQ(after[k].text(now[4], 4), before[k].text(was[2], 4));  // D
    if (c_want[k]) {
      std::string bytes = after[k].text(now[3], 4);
      float c = 0;
      std::memcpy(&c, bytes.data(), 4);
      EXPECT_EQ(c, *c_want[k]);
    } else {
      EXPECT_TRUE(after[k].is_null(now[3]));
    }
    if (e_want[k]) EXPECT_EQ(after[k].word32(now[5]), *e_want[k]);
    else EXPECT_TRUE(after[k].is_null(now[5]));
  }
  RunResult chk = check();
  EXPECT_EQ(chk.exit_status, 0) << chk.stdout_text;
}
