// What the column screen refuses while a table that holds rows is changed,
// through the headless program: renaming a column that a computed column
// shared with another table uses, and a computed column past the twenty a
// table may hold.  A refused step leaves the table, its rows and its
// expressions as they were; the exact limit is taken and its rows computed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/text.h"
#include "e2e_util.h"
#include "storage/catalog/catalog.h"
#include "support/salese2e.h"
#include "values/types.h"

namespace {

using qdtest::Cell;
using qdtest::ColumnSpec;
using qdtest::ext_key;
using qdtest::RunResult;
using qdtest::StoredRow;
using values::kInteger;

const std::string kEsc = "\x1b", kEnter = "\r", kAck = " ";
const std::string kEnd = ext_key(79);

// Main menu "change a database", the only database, the tables menu; then
// "change a table", CALC (the first table, by its letter), its name kept:
// the cursor is on the first column's name.
const std::string kChangeCalc = "2" + kEnter + kEnter + "1" + kEnter + "2" + kEnter + "C" + kEnter + kEnter;
// Out of the tables menu, the definition menu, and the program.
const std::string kLeave = kEsc + kEsc + "4" + kEnter;

// The stored form of a table: its columns and its rows.
struct Stored {
  std::vector<std::string> columns;
  std::vector<int> words;
  std::vector<StoredRow> rows;
};

class TablesRefusalE2E : public qdtest::SalesE2E {
 protected:
  Stored stored(const char* name) {
    Stored s;
    EXPECT_TRUE(open_sales());
    int t = table_no(name);
    EXPECT_NE(t, 0) << name;
    if (t != 0) {
      const storage::RelTab& r = storage::RELTAB;
      const storage::AttTab& a = storage::ATTTAB;
      for (int c = r.first_col[t]; c < r.first_col[t] + r.col_count[t]; ++c) {
        s.columns.push_back(core::trimmed(a.name[c], 8));
        s.words.push_back(a.word_pos[c]);
      }
      s.rows = rows_of(t);
    }
    close_sales();
    return s;
  }
  std::string schema() {
    qdtest::RunOptions o;
    o.args = {"--schema", "SALES"};
    o.cwd = dir_.path();
    RunResult r = qdtest::run_qd(o);
    EXPECT_EQ(r.exit_status, 0) << r.stderr_text;
    return r.stdout_text;
  }
  void expect_clean() {
    RunResult c = check();
    EXPECT_EQ(c.exit_status, 0) << c.stdout_text << c.stderr_text;
  }
  // SALES gone, for the next case to make it again.
  void remove_sales() {
    for (const char* f : {"SALES1.QDF", "SALES2.QDF", "SALES3.QDF", "SALES1.QD$"}) std::remove(dir_.file(f).c_str());
  }
  static std::vector<std::vector<int16_t>> words_of(const Stored& s) {
    std::vector<std::vector<int16_t>> w;
    for (const StoredRow& r : s.rows) w.push_back(r.words);
    return w;
  }
};

// ---- renaming the input of a shared computed column ------------------------

// CALC.T = 'A' * 2.  When another table also has a column named T, the
// definition of T is shared by name, so A may not be renamed (340): the
// name stays A, T's expression still reads 'A' * 2 and no row changes.
// Without such a table the same keys rename A and T's expression follows.
TEST_F(TablesRefusalE2E, RenamingTheInputOfASharedComputedColumnIsRefused) {
  struct Case {
    const char* what;
    const char* other_column;  // the second table's computed column
    std::string keys;          // after the new name and Enter
    bool refused;
  } cases[] = {
      {"T shared with OTHER", "T", kAck + kEsc, true},
      {"T not shared", "U", kEnter + kEnter + kEsc, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    make_sales({{"CALC",
                 {{"A", kInteger}, {"T", kInteger, 0, false, "'A' * 2"}},
                 {{"1", "2"}, {"5", "10"}, {std::nullopt, std::nullopt}}},
                {"OTHER", {{"A", kInteger}, {c.other_column, kInteger, 0, false, "'A' * 2"}}}});
    const Stored before = stored("CALC");
    ASSERT_EQ(before.rows.size(), 3u);
    const std::string refusal = e2e::msg(340);
    ASSERT_FALSE(refusal.empty());

    RunResult r = run(kChangeCalc + "B" + kEnter + c.keys + kLeave);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.any_contains(refusal), c.refused);

    const Stored after = stored("CALC");
    const std::string s = schema();
    if (c.refused) {
      EXPECT_EQ(after.columns, (std::vector<std::string>{"A", "T"}));
      EXPECT_NE(s.find("computed: 'A' * 2\n"), std::string::npos) << s;
      EXPECT_EQ(s.find("'B'"), std::string::npos) << s;
    } else {
      EXPECT_EQ(after.columns, (std::vector<std::string>{"B", "T"}));
      EXPECT_NE(s.find("computed: 'B' * 2\n"), std::string::npos) << s;
    }
    // A rename alone rewrites no row.
    EXPECT_EQ(words_of(after), words_of(before));
    expect_clean();
    remove_sales();
  }
}

// ---- the twenty-one computed columns of a table ---------------------------------

// A computed column typed on the column screen: its name, the computed
// entry (the type menu's last), the expression, its result type and the
// index question kept.
std::string computed(const std::string& name, const std::string& expression) {
  return name + kEnter + kEnd + kEnter + expression + kEnter + kEnter + kEnter;
}

// CALC: A INTEGER and n computed columns K1..Kn = 'A' + k, rows A = 3, -7
// and null with their computed values stored.
qdtest::TableSpec calc(int n) {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v(23);
    for (int k = 1; k <= 22; ++k) v[static_cast<size_t>(k)] = "K" + std::to_string(k);
    return v;
  }();
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> v(23);
    for (int k = 1; k <= 22; ++k) v[static_cast<size_t>(k)] = "'A' + " + std::to_string(k);
    return v;
  }();
  qdtest::TableSpec t{"CALC", {{"A", kInteger}}, {{"3"}, {"-7"}, {std::nullopt}}};
  for (int k = 1; k <= n; ++k) {
    t.columns.push_back(ColumnSpec{names[static_cast<size_t>(k)].c_str(), kInteger, 0, false,
                                   texts[static_cast<size_t>(k)].c_str()});
    t.rows[0].push_back(std::to_string(3 + k));
    t.rows[1].push_back(std::to_string(-7 + k));
    t.rows[2].push_back(std::nullopt);
  }
  return t;
}

// With 19 computed columns a 20th, and with 20 a 21st, is taken in the
// change and computed in every row, the others keeping their bytes; the
// listing, the check and the dump read the table so.
TEST_F(TablesRefusalE2E, TheTwentiethAndTheTwentyFirstComputedColumnAreTakenInAChange) {
  for (int n : {19, 20}) {
    SCOPED_TRACE(n);
    make_sales({calc(n)});
    const Stored before = stored("CALC");
    ASSERT_EQ(before.columns.size(), static_cast<size_t>(n + 1));
    const std::string name = "K" + std::to_string(n + 1), text = "'A' + " + std::to_string(n + 1);

    RunResult r = run(kChangeCalc + kEnd + computed(name, text) + kEsc + kLeave);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_FALSE(r.any_contains(e2e::msg(327)));
    EXPECT_FALSE(r.any_contains(e2e::msg(342)));

    const Stored after = stored("CALC");
    ASSERT_EQ(after.columns.size(), static_cast<size_t>(n + 2));
    EXPECT_EQ(after.columns.back(), name);
    const std::string line = "  " + name + std::string(10 - name.size(), ' ') + "INTEGER       computed: " + text + "\n";
    EXPECT_NE(schema().find(line), std::string::npos) << schema();
    ASSERT_EQ(after.rows.size(), 3u);
    const std::optional<int32_t> want[] = {3 + n + 1, -7 + n + 1, std::nullopt};
    const int last = after.words.back();
    for (size_t k = 0; k < 3; ++k) {
      SCOPED_TRACE(k);
      // A and the computed columns before as they were, word for word.
      for (size_t c = 0; c < before.columns.size(); ++c)
        EXPECT_EQ(after.rows[k].text(after.words[c], 4), before.rows[k].text(before.words[c], 4)) << before.columns[c];
      if (want[k]) EXPECT_EQ(after.rows[k].word32(last), *want[k]);
      else EXPECT_TRUE(after.rows[k].is_null(last));
    }
    expect_clean();
    qdtest::RunOptions o;
    o.args = {"--dump", "SALES", "CALC"};
    o.cwd = dir_.path();
    RunResult d = qdtest::run_qd(o);
    EXPECT_EQ(d.exit_status, 0) << d.stderr_text;
    const std::string first_row = d.stdout_text.substr(d.stdout_text.find("\r\n") + 2);
    EXPECT_EQ(first_row.substr(0, first_row.find("\r\n")),
              [&] {
                std::string w = "3";
                for (int k = 1; k <= n + 1; ++k) w += "," + std::to_string(3 + k);
                return w;
              }());
    remove_sales();
  }
}

// A 22nd computed column is refused: one of that name from another table
// (342), and none can be typed (the type menu has no computed entry, so
// End picks VARTEXT).  A removed one is put back only while the table has
// fewer than 20 (327), so with 20 it is refused after a new one took the
// place of the removed one.  The table keeps its columns and its rows: the
// first changes write nothing else; the last, which removed K20, is given
// up at the loss question (No).
TEST_F(TablesRefusalE2E, ComputedColumnsPastTheLimitsAreRefusedInAChange) {
  const std::string kLeft = ext_key(75), kF2 = ext_key(60), kShiftF5 = ext_key(88);
  // The loss question's No goes back to the column screen, where Shift-F5
  // undoes the change and Esc writes the table as it was.
  struct Case {
    const char* what;
    int computed;      // CALC's computed columns
    std::string keys;  // on the column screen, from the blank position after the last
    int message;       // the refusal shown, or 0
    bool loss;         // the loss question (262) asked
  } cases[] = {
      {"K22 from another table", 21, "K22" + kEnter + kAck + kEsc, 342, false},
      {"K20 put back after L took its place", 20,
       kLeft + kF2 + computed("L", "'A' * 3") + kEnter + kEnter + kAck + kEsc + kEnter + kShiftF5 + kEsc, 327, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    make_sales({calc(c.computed), {"OTHER", {{"A", kInteger}, {"K22", kInteger, 0, false, "'A' + 22"}}}});
    const Stored before = stored("CALC");
    ASSERT_EQ(before.columns.size(), static_cast<size_t>(c.computed + 1));

    RunResult r = run(kChangeCalc + kEnd + c.keys + kLeave);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_status, 0);
    if (c.message != 0) {
      const std::string limit = e2e::msg(c.message);
      ASSERT_FALSE(limit.empty());
      EXPECT_TRUE(r.any_contains(limit));
    }
    EXPECT_EQ(r.any_contains(e2e::msg(262)), c.loss);

    const Stored after = stored("CALC");
    EXPECT_EQ(after.columns, before.columns);
    EXPECT_EQ(words_of(after), words_of(before));
    expect_clean();
    remove_sales();
  }
}

// Computed columns over the three predefined variables, typed on the
// screen: the companions load their expressions as the program does (the
// variables exist for them too), so --schema lists them and --check finds
// the database sound.
TEST_F(TablesRefusalE2E, TheCompanionsLoadExpressionsThatNameTodayNowAndPi) {
  make_sales({calc(0)});
  RunResult r = run(kChangeCalc + kEnd + computed("D", "TODAY") + computed("N", "NOW") + computed("P", "PI") + kEsc +
                    kLeave);
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_status, 0);
  ASSERT_EQ(stored("CALC").columns.size(), 4u);
  const std::string s = schema();
  for (const char* line : {"  D         DATE          computed: .TODAY\n", "  N         TIME          computed: .NOW\n",
                           "  P         REAL          computed: .PI\n"})
    EXPECT_NE(s.find(line), std::string::npos) << line << s;
  EXPECT_EQ(s.find("cannot be loaded"), std::string::npos) << s;
  RunResult c = check();
  EXPECT_EQ(c.exit_status, 0) << c.stdout_text << c.stderr_text;
  EXPECT_NE(c.stdout_text.find(", 0 problems"), std::string::npos) << c.stdout_text;
}

// With 21 computed columns the type menu of a new column has no computed
// entry: End picks its last entry, VARTEXT, and the column is stored so.
TEST_F(TablesRefusalE2E, TheTypeMenuOffersNoTwentySecondComputedColumn) {
  make_sales({calc(21)});
  RunResult r = run(kChangeCalc + kEnd + "X" + kEnter + kEnd + kEnter + kEsc + kLeave);
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_status, 0);
  const Stored after = stored("CALC");
  ASSERT_EQ(after.columns.size(), 23u);
  EXPECT_EQ(after.columns.back(), "X");
  EXPECT_NE(schema().find("  X         VARTEXT\n"), std::string::npos) << schema();
  expect_clean();
}

}  // namespace
