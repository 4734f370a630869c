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
#include "storage/catalog.h"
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
        s.columns.push_back(values::trimmed(a.name[c], 8));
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

// ---- the twenty computed columns of a table ------------------------------------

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
    std::vector<std::string> v(21);
    for (int k = 1; k <= 20; ++k) v[static_cast<size_t>(k)] = "K" + std::to_string(k);
    return v;
  }();
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> v(21);
    for (int k = 1; k <= 20; ++k) v[static_cast<size_t>(k)] = "'A' + " + std::to_string(k);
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

// With 19 computed columns a 20th is taken in the change and computed in
// every row, the others keeping their bytes.
TEST_F(TablesRefusalE2E, TheTwentiethComputedColumnIsTakenInAChange) {
  make_sales({calc(19)});
  const Stored before = stored("CALC");
  ASSERT_EQ(before.columns.size(), 20u);

  RunResult r = run(kChangeCalc + kEnd + computed("K20", "'A' + 20") + kEsc + kLeave);
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_FALSE(r.any_contains(e2e::msg(327)));

  const Stored after = stored("CALC");
  ASSERT_EQ(after.columns.size(), 21u);
  EXPECT_EQ(after.columns.back(), "K20");
  EXPECT_NE(schema().find("  K20       INTEGER       computed: 'A' + 20\n"), std::string::npos) << schema();
  ASSERT_EQ(after.rows.size(), 3u);
  const std::optional<int32_t> want[] = {23, 13, std::nullopt};
  const int k20 = after.words.back();
  for (size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    // A and K1..K19 as they were, word for word.
    for (size_t c = 0; c < before.columns.size(); ++c)
      EXPECT_EQ(after.rows[k].text(after.words[c], 4), before.rows[k].text(before.words[c], 4)) << before.columns[c];
    if (want[k]) EXPECT_EQ(after.rows[k].word32(k20), *want[k]);
    else EXPECT_TRUE(after.rows[k].is_null(k20));
  }
  expect_clean();
}

// With 20 computed columns a 21st is refused (327), whether it comes from
// another table by its name or back from the removed-column list after a
// new one took the place of the removed one.  The table keeps its twenty
// and its rows: the first change writes nothing else; the second, which
// removed K20, is given up at the loss question (No).
TEST_F(TablesRefusalE2E, ATwentyFirstComputedColumnIsRefusedInAChange) {
  const std::string kLeft = ext_key(75), kF2 = ext_key(60), kShiftF5 = ext_key(88);
  // The loss question's No goes back to the column screen, where Shift-F5
  // undoes the change and Esc writes the table as it was.
  struct Case {
    const char* what;
    std::string keys;  // on the column screen, from the blank position after K20
    bool loss;         // the loss question (262) asked
  } cases[] = {
      {"K21 from another table", "K21" + kEnter + kAck + kEsc, false},
      {"K20 put back after L took its place",
       kLeft + kF2 + computed("L", "'A' * 3") + kEnter + kEnter + kAck + kEsc + kEnter + kShiftF5 + kEsc, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    make_sales({calc(20), {"OTHER", {{"A", kInteger}, {"K21", kInteger, 0, false, "'A' + 21"}}}});
    const Stored before = stored("CALC");
    ASSERT_EQ(before.columns.size(), 21u);
    const std::string limit = e2e::msg(327);
    ASSERT_FALSE(limit.empty());

    RunResult r = run(kChangeCalc + kEnd + c.keys + kLeave);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_TRUE(r.any_contains(limit));
    EXPECT_EQ(r.any_contains(e2e::msg(262)), c.loss);

    const Stored after = stored("CALC");
    EXPECT_EQ(after.columns, before.columns);
    EXPECT_EQ(words_of(after), words_of(before));
    expect_clean();
    remove_sales();
  }
}

}  // namespace
