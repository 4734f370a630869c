// Changing and removing tables that hold rows, through the headless program:
// the keys of the tables menu and the column screen, then the rows, the
// index entries and the catalog read back from the files it left, and the
// database check run over them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/text.h"
#include "e2e_util.h"
#include "expr/store/compcols.h"
#include "storage/catalog/catalog.h"
#include "support/salese2e.h"
#include "values/types.h"

namespace {

using qdtest::ext_key;
using qdtest::RunResult;
using qdtest::StoredRow;
using values::kDouble;
using values::kInteger;
using values::kText;

const std::string kEsc = "\x1b", kEnter = "\r", kTab = "\t";
const std::string kF2 = ext_key(60), kDel = ext_key(83), kLeft = ext_key(75), kRight = ext_key(77);

// Main menu "change a database", the only database, the tables menu.
const std::string kToTables = "2" + kEnter + kEnter + "1" + kEnter;
// Out of the tables menu, the definition menu, and the program.
const std::string kLeave = kEsc + kEsc + "4" + kEnter;
// "Change a table" and ORDERS (the second table, chosen by its letter): the
// column screen opens on the table name, which Enter keeps.
const std::string kChangeOrders = "2" + kEnter + "O" + kEnter + kEnter;

// What a table's catalog entry and rows are, read back in-process.
struct Table {
  int no = 0;
  int32_t rows = 0, first_row = 0, last_row = 0;
  std::vector<std::string> columns;
  std::vector<int> types, lengths, words;
  std::vector<int32_t> roots;
  std::vector<StoredRow> data;
};

class TablesChangeE2E : public qdtest::SalesE2E {
 protected:
  void SetUp() override {
    make_sales({{"PARTS",
                 {{"PARTNO", kInteger, 0, true}, {"DESCR", kText, 10}, {"TWICE", kDouble, 0, false, "'PARTNO' * 2"}},
                 {{"10", "bolt", "20"}, {"11", "nut", "22"}}},
                {"ORDERS",
                 {{"ORDNO", kInteger, 0, true}, {"QTY", kInteger, 0, true}, {"NOTE", kText, 8}},
                 {{"1", "5", "first"}, {"2", std::nullopt, "second"}, {"3", "-42", std::nullopt}}}});
  }

  void remove_sales() {
    for (const char* f : {"SALES1.QDF", "SALES2.QDF", "SALES3.QDF", "SALES1.QD$"}) std::remove(dir_.file(f).c_str());
  }
  // SALES made again as SetUp makes it.
  void fresh() {
    remove_sales();
    SetUp();
  }

  Table table(const char* name) {
    Table t;
    EXPECT_TRUE(open_sales());
    t.no = table_no(name);
    if (t.no != 0) {
      const storage::RelTab& r = storage::RELTAB;
      const storage::AttTab& a = storage::ATTTAB;
      t.rows = r.row_count[t.no];
      t.first_row = r.first_row[t.no];
      t.last_row = r.last_row[t.no];
      for (int c = r.first_col[t.no]; c < r.first_col[t.no] + r.col_count[t.no]; ++c) {
        t.columns.push_back(core::trimmed(a.name[c], 8));
        t.types.push_back(a.type[c]);
        t.lengths.push_back(a.length[c]);
        t.words.push_back(a.word_pos[c]);
        t.roots.push_back(a.root[c]);
      }
      t.data = rows_of(t.no);
    }
    close_sales();
    return t;
  }

  // The three files of SALES, catalog first.
  std::vector<std::string> files() const {
    return {file_bytes("SALES1.QDF"), file_bytes("SALES2.QDF"), file_bytes("SALES3.QDF")};
  }

  std::vector<int32_t> sorted_index(int32_t root) const {
    std::vector<int32_t> v = index_rows(root);
    std::sort(v.begin(), v.end());
    return v;
  }

  static std::vector<int32_t> addresses(const Table& t) {
    std::vector<int32_t> v;
    for (const StoredRow& r : t.data) v.push_back(r.address);
    return v;
  }

  void expect_clean() {
    RunResult c = check();
    EXPECT_EQ(c.exit_status, 0) << c.stdout_text << c.stderr_text;
  }
};

// 267 as shown for a column.
std::string building(const std::string& column) { return e2e::msg_prefix(267) + column; }

TEST_F(TablesChangeE2E, RetypedColumnRewritesRowsPastTheOldEndAndRebuildsIndexes) {
  std::string old_rows = file_bytes("SALES2.QDF");
  // Tab to QTY, Enter keeps its name; TEXT from the type menu, length 6
  // over the proposed 10, the index kept; Esc writes the change.
  RunResult r = run(kToTables + kChangeOrders + kTab + kEnter + "T" + kEnter + "6" + kDel + kEnter + kEnter +
                    kEsc + kLeave);
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_TRUE(r.any_contains(e2e::msg(264)));
  EXPECT_FALSE(r.any_contains(e2e::msg(262)));  // nothing is lost: no question
  EXPECT_FALSE(r.any_contains(e2e::msg(386)));
  EXPECT_TRUE(r.any_contains(building("QTY"))) << building("QTY");
  EXPECT_TRUE(r.any_contains(building("ORDNO")));

  Table t = table("ORDERS");
  ASSERT_NE(t.no, 0);
  EXPECT_EQ(t.columns, (std::vector<std::string>{"ORDNO", "QTY", "NOTE"}));
  EXPECT_EQ(t.types, (std::vector<int>{kInteger, kText, kText}));
  EXPECT_EQ(t.lengths, (std::vector<int>{1, 6, 8}));
  EXPECT_EQ(t.words, (std::vector<int>{1, 3, 6}));
  ASSERT_EQ(t.rows, 3);
  ASSERT_EQ(t.data.size(), 3u);
  // The new chain starts past the old end of the row file, whose bytes are
  // as they were.
  EXPECT_GT(t.first_row, static_cast<int32_t>(old_rows.size()));
  EXPECT_EQ(file_bytes("SALES2.QDF").substr(0, old_rows.size()), old_rows);
  EXPECT_EQ(t.data[0].text(3, 6), "5     ");
  EXPECT_TRUE(t.data[1].is_null(3));  // the numeric marker, blanks behind
  EXPECT_EQ(t.data[1].text(5, 2), "  ");
  EXPECT_EQ(t.data[2].text(3, 6), "-42   ");
  // The other columns carried over.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(t.data[static_cast<size_t>(i)].word32(1), i + 1);
  EXPECT_EQ(t.data[0].text(6, 8), "first   ");
  EXPECT_TRUE(t.data[2].is_null(6));
  // Both indexes list the new rows, and nothing else.
  for (int c : {0, 1}) {
    SCOPED_TRACE(t.columns[static_cast<size_t>(c)]);
    ASSERT_GT(t.roots[static_cast<size_t>(c)], 0);
    EXPECT_EQ(sorted_index(t.roots[static_cast<size_t>(c)]), addresses(t));
  }
  expect_clean();
}

// A change whose new layout loses stored values asks once, naming each
// column and what it loses; Yes writes it, No goes back to the column
// screen with nothing written.
TEST_F(TablesChangeE2E, AShortenedTextAsksOnceNamingTheColumnAndTheCount) {
  std::vector<std::string> before = files();
  // NOTE TEXT 8 becomes TEXT 3: length 3 over the proposed 8.
  const std::string shorten = kToTables + kChangeOrders + kTab + kTab + kEnter + kEnter + "3" + kDel + kEnter + kEnter + kEsc;
  RunResult no = run(shorten + kEnter);
  EXPECT_EQ(no.exit_status, 2);  // the keys end on the column screen
  EXPECT_TRUE(no.any_contains("NOTE: 2 texts will be cut"));
  EXPECT_TRUE(no.any_contains(e2e::msg(386)));
  EXPECT_FALSE(no.any_contains(e2e::msg(262)));  // no column was removed
  EXPECT_EQ(files(), before);

  RunResult r = run(shorten + kLeft + kEnter + kLeave);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_TRUE(r.any_contains(e2e::msg(264)));
  Table t = table("ORDERS");
  EXPECT_EQ(t.lengths, (std::vector<int>{1, 1, 3}));
  ASSERT_EQ(t.data.size(), 3u);
  // Four bytes (two words) at least, blank behind the cut text.
  EXPECT_EQ(t.data[0].text(5, 4), "fir ");
  EXPECT_EQ(t.data[1].text(5, 4), "sec ");
  EXPECT_TRUE(t.data[2].is_null(5));
  expect_clean();
}

// Two columns that lose values in different ways are named in the one
// question, with the count of each kind (one in the singular).
TEST_F(TablesChangeE2E, TheQuestionNamesEveryColumnThatLosesValues) {
  // QTY INTEGER becomes TEXT 1 ("5" fits, "-42" does not); the screen
  // goes on to NOTE, TEXT 8, which becomes INTEGER ("first" and "second"
  // are no numbers).
  RunResult r = run(kToTables + kChangeOrders + kTab + kEnter + "T" + kEnter + "1" + kDel + kEnter + kEnter +
                    kEnter + "I" + kEnter + kEnter + kEsc + kLeft + kEnter + kLeave);
  EXPECT_EQ(r.exit_status, 0);
  const qdtest::Snapshot* asked = r.first_with(e2e::msg(386));
  ASSERT_NE(asked, nullptr);
  EXPECT_TRUE(asked->contains(e2e::msg(381))) << asked->joined();
  EXPECT_TRUE(asked->contains("QTY: 1 value will change")) << asked->joined();
  EXPECT_TRUE(asked->contains("NOTE: 2 values will become empty")) << asked->joined();
  Table t = table("ORDERS");
  EXPECT_EQ(t.types, (std::vector<int>{kInteger, kText, kInteger}));
  ASSERT_EQ(t.data.size(), 3u);
  EXPECT_EQ(t.data[0].text(3, 1), "5");
  EXPECT_TRUE(t.data[0].is_null(t.words[2]));
  EXPECT_TRUE(t.data[1].is_null(t.words[2]));
  expect_clean();
}

// More losing columns than the screen has lines: the last line says how
// many more there are (rows 5 to 20 hold 15 columns and that line).
TEST_F(TablesChangeE2E, ColumnsBeyondTheLinesOfTheQuestionAreCounted) {
  remove_sales();
  static std::vector<std::string> names;
  if (names.empty())
    for (int k = 1; k <= 18; ++k) names.push_back("W" + std::to_string(k));
  qdtest::TableSpec wide{"WIDE", {}, {{}}};
  for (const std::string& n : names) {
    wide.columns.push_back({n.c_str(), kText, 8});
    wide.rows[0].push_back("abcdefgh");
  }
  make_sales({wide});
  // Every column: its name kept, TEXT kept, length 1 over the proposed 8,
  // no index; the screen goes on to the next.
  std::string keys = kToTables + "2" + kEnter + "W" + kEnter + kEnter;
  for (size_t k = 0; k < names.size(); ++k) keys += kEnter + kEnter + "1" + kDel + kEnter + kEnter;
  RunResult r = run(keys + kEsc);
  const qdtest::Snapshot* asked = r.first_with(e2e::msg(386));
  ASSERT_NE(asked, nullptr);
  EXPECT_TRUE(asked->contains("W15: 1 text will be cut")) << asked->joined();
  EXPECT_FALSE(asked->contains("W16:")) << asked->joined();
  EXPECT_TRUE(asked->contains(e2e::msg_prefix(385) + "3")) << asked->joined();
}

TEST_F(TablesChangeE2E, DecliningTheLossOfADeletedColumnLeavesEveryFileAsItWas) {
  std::vector<std::string> before = files();
  // F2 on QTY, Esc to write; the loss question starts on No: Enter, N, or
  // Esc.  The column screen comes back; the keys end there, which abandons
  // the change as Ctrl-C does.
  for (const std::string& answer : {kEnter, "Y" + kLeft + "N" + kEnter, kEsc}) {
    SCOPED_TRACE(answer == kEnter ? "Enter on No" : answer == kEsc ? "Esc" : "N, Enter");
    RunResult r = run(kToTables + kChangeOrders + kTab + kF2 + kEsc + answer);
    EXPECT_EQ(r.exit_status, 2);
    // The screen after the question is the column screen without QTY.
    const qdtest::Snapshot* next = nullptr;
    for (size_t k = 1; k < r.screens.size(); ++k)
      if (r.screens[k - 1].contains(e2e::msg(263)) && !r.screens[k].contains(e2e::msg(263))) next = &r.screens[k];
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->contains("ORDNO") && next->contains("NOTE")) << next->joined();
    EXPECT_FALSE(next->contains("QTY")) << next->joined();
    EXPECT_EQ(files(), before);
  }
  Table t = table("ORDERS");
  EXPECT_EQ(t.columns, (std::vector<std::string>{"ORDNO", "QTY", "NOTE"}));
}

// No to the loss question goes back to the column screen with every edit
// kept: the removed column is put back from the removed-column list (Enter
// on an empty position) and the change is written without a loss.
TEST_F(TablesChangeE2E, DecliningTheLossGoesBackToTheColumnScreenWithTheEditsKept) {
  // F2 on QTY, Esc, No; the screen opens on the table name: Enter, Tab to
  // the empty third position, Enter there, Enter on QTY, Esc to write.
  RunResult r = run(kToTables + kChangeOrders + kTab + kF2 + kEsc + kEnter + kEnter + kTab + kTab + kEnter +
                    kEnter + kEsc + kLeave);
  EXPECT_EQ(r.exit_status, 0);
  const qdtest::Snapshot* asked = r.first_with(e2e::msg(262));
  ASSERT_NE(asked, nullptr);
  // Asked once: the second save has nothing to lose.
  int questions = 0;
  for (const qdtest::Snapshot& s : r.screens)
    if (s.contains(e2e::msg(263)) && s.number != asked->number) ++questions;
  EXPECT_LE(questions, 1);  // the same question drawn again for the answer
  Table t = table("ORDERS");
  EXPECT_EQ(t.columns, (std::vector<std::string>{"ORDNO", "NOTE", "QTY"}));
  ASSERT_EQ(t.data.size(), 3u);
  EXPECT_EQ(t.data[0].word32(t.words[2]), 5);
  EXPECT_TRUE(t.data[1].is_null(t.words[2]));
  EXPECT_EQ(t.data[2].word32(t.words[2]), -42);
  EXPECT_EQ(t.data[0].text(t.words[1], 8), "first   ");
  expect_clean();
}

TEST_F(TablesChangeE2E, AChangeThatChangesNothingKeepsRowsAndRoots) {
  Table before = table("ORDERS");
  std::string old_index = file_bytes("SALES3.QDF");
  RunResult r = run(kToTables + kChangeOrders + kEsc + kLeave);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_FALSE(r.any_contains(e2e::msg(264)));  // no rewrite, no index built
  EXPECT_FALSE(r.any_contains(building("QTY")));
  Table after = table("ORDERS");
  EXPECT_EQ(after.no, 3);  // moved behind COMPCOLS, the last table
  EXPECT_EQ(after.rows, before.rows);
  EXPECT_EQ(after.first_row, before.first_row);
  EXPECT_EQ(after.last_row, before.last_row);
  EXPECT_EQ(after.roots, before.roots);
  EXPECT_EQ(after.words, before.words);
  ASSERT_EQ(after.data.size(), before.data.size());
  for (size_t i = 0; i < after.data.size(); ++i) EXPECT_EQ(after.data[i].words, before.data[i].words);
  EXPECT_EQ(file_bytes("SALES3.QDF"), old_index);
  expect_clean();
}

// An index switched on over rows is built at once (267) without rewriting
// them; one switched off is dropped from the catalog.
TEST_F(TablesChangeE2E, IndexSwitchedOnIsBuiltAndSwitchedOffIsDropped) {
  const struct {
    const char* column;
    std::string keys;  // at the column: its name, type and length kept, then the index answer
    bool indexed;
  } cases[] = {
      {"NOTE", kTab + kTab + kEnter + kEnter + kEnter + kLeft + kEnter, true},
      {"QTY", kTab + kEnter + kEnter + kRight + kEnter, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column);
    fresh();
    Table before = table("ORDERS");
    RunResult r = run(kToTables + kChangeOrders + c.keys + kEsc + kLeave);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_FALSE(r.any_contains(e2e::msg(264)));
    EXPECT_EQ(r.any_contains(building(c.column)), c.indexed);
    Table t = table("ORDERS");
    EXPECT_EQ(t.first_row, before.first_row);
    size_t k = static_cast<size_t>(std::find(t.columns.begin(), t.columns.end(), c.column) - t.columns.begin());
    ASSERT_LT(k, t.columns.size());
    if (c.indexed) {
      ASSERT_GT(t.roots[k], 0);
      EXPECT_EQ(sorted_index(t.roots[k]), addresses(t));
    } else {
      EXPECT_EQ(t.roots[k], 0);
    }
    EXPECT_EQ(t.roots[0], before.roots[0]);  // ORDNO's index as it was
    expect_clean();
  }
}

// The removal question says what each key does, and does it: Enter or Y
// removes, Esc or N keeps, any other key beeps and the question stays.
TEST_F(TablesChangeE2E, EnterOrYRemovesATableEscOrNKeepsIt) {
  const struct {
    const char* what;
    std::string keys;  // after the question is shown
    bool removed;
  } cases[] = {
      {"Esc", kEsc, false},
      {"N", "N", false},
      {"n", "n", false},
      {"Enter", kEnter, true},
      {"Y", "Y", true},
      {"y", "y", true},
      {"x beeps, then N", "x" + kEsc, false},
      {"x beeps, then Y", "xY", true},
      {"help, then N", ext_key(68) + kEnter + "N", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    std::vector<std::string> before = files();
    RunResult r = run(kToTables + "3" + kEnter + "O" + kEnter + c.keys + kLeave);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_TRUE(r.any_contains(e2e::msg(246)));
    EXPECT_TRUE(r.any_contains(e2e::msg_prefix(247) + "ORDERS"));
    EXPECT_TRUE(r.any_contains(e2e::msg(380)));
    // The help says the same as the screen.
    if (c.keys[0] == 0) {
      EXPECT_TRUE(r.any_contains("Esc or N keeps the table as it is."));
    }
    Table t = table("ORDERS");
    if (c.removed) {
      EXPECT_EQ(t.no, 0);
      EXPECT_NE(table("PARTS").no, 0);
      expect_clean();
    } else {
      EXPECT_EQ(files(), before);
    }
  }
}

TEST_F(TablesChangeE2E, RenamedTableKeepsRowsAndIndexesAndTakesItsExpressions) {
  Table before = table("PARTS");
  // Change PARTS (the first table): GOODS typed over its name.
  RunResult r = run(kToTables + "2" + kEnter + "P" + kEnter + "GOODS" + kEnter + kEsc + kLeave);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(table("PARTS").no, 0);
  Table t = table("GOODS");
  ASSERT_NE(t.no, 0);
  EXPECT_EQ(t.columns, before.columns);
  EXPECT_EQ(t.rows, 2);
  EXPECT_EQ(t.first_row, before.first_row);
  EXPECT_EQ(t.roots, before.roots);
  EXPECT_EQ(sorted_index(t.roots[0]), addresses(t));
  // The expression of TWICE is stored under the new name only, and is
  // found there with its reference to PARTNO.
  ASSERT_TRUE(open_sales());
  std::vector<std::string> owners;
  for (const StoredRow& row : rows_of(table_no("COMPCOLS"))) owners.push_back(row.text(1, 8) + row.text(5, 8));
  EXPECT_EQ(owners, (std::vector<std::string>{"GOODS   TWICE   "}));
  char col[8], goods[8];
  core::setfield(col, 8, "TWICE");
  core::setfield(goods, 8, "GOODS");
  int st = -1;
  expr::expget(1, col, goods, st);
  EXPECT_EQ(st, 0);
  close_sales();
  expect_clean();
}

TEST_F(TablesChangeE2E, DeletingEveryColumnRemovesTheTableOnceTheLossIsAccepted) {
  // F2 three times on the first position, Esc, Yes (Left from No, Enter).
  RunResult r = run(kToTables + kChangeOrders + kF2 + kF2 + kF2 + kEsc + kLeft + kEnter + kLeave);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_TRUE(r.any_contains(e2e::msg(262)));
  EXPECT_EQ(table("ORDERS").no, 0);
  Table parts = table("PARTS");
  EXPECT_EQ(parts.rows, 2);
  expect_clean();
}

// A table of more than 80 columns cannot be changed on the column screen
// (245, then the choice again); one of exactly 80 can.
TEST_F(TablesChangeE2E, EightyColumnsAreChangedAndEightyOneAreRefused) {
  auto wide = [](const char* name, int n) {
    static std::vector<std::string> names;
    if (names.empty())
      for (int k = 1; k <= 81; ++k) names.push_back("C" + std::to_string(k));
    qdtest::TableSpec t{name, {}, {{}}};
    for (int k = 0; k < n; ++k) {
      t.columns.push_back({names[static_cast<size_t>(k)].c_str(), kInteger});
      t.rows[0].push_back(std::to_string(k));
    }
    return t;
  };
  remove_sales();
  make_sales({wide("FULL", 80), wide("OVER", 81)});
  std::vector<std::string> before = files();
  // OVER: refused, Enter clears the message, Esc leaves the choice.
  RunResult r = run(kToTables + "2" + kEnter + "O" + kEnter + kEnter + kEsc + kLeave);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_TRUE(r.any_contains(e2e::msg(245)));
  EXPECT_FALSE(r.any_contains("Table OVER"));
  EXPECT_EQ(files(), before);
  // FULL: the column screen; Esc on the table name writes it unchanged.
  r = run(kToTables + "2" + kEnter + "F" + kEnter + kEsc + kLeave);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_FALSE(r.any_contains(e2e::msg(245)));
  EXPECT_TRUE(r.any_contains("Table FULL"));
  Table t = table("FULL");
  EXPECT_EQ(t.no, 2);  // moved last
  EXPECT_EQ(t.columns.size(), 80u);
  expect_clean();
}

}  // namespace
