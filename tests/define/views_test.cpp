// Views inside the program: the two view tables made on first use and
// refused when their layout differs, the rows a view is stored as (against
// hand-built images), the link check, loading a view whose tables changed,
// the caps on every load, conditions kept across gaps, and a write that
// fails at any point leaving the old view whole.
#include <cstdio>

#include "define/views/views.h"
#include "define/views/vwrows.h"
#include "ui/screen/screen.h"
#include "host/dos/faultdos.h"
#include "rules_env.h"
#include "shell/companions/companion.h"
#include "storage/systables/systab.h"

namespace {

using define::VIEWST;
using define::ViewWork;
using ruletest::Col;
using ruletest::kEnter;
using ruletest::kEsc;
using ruletest::kF1;
using ruletest::kDown;
using storage::ATTTAB;
using storage::RELTAB;

class Views : public ruletest::RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    define::reset_views();
  }
  static int table(const char* name) {
    char n[8];
    core::setfield(n, 8, name);
    int t = 0;
    storage::ifind(&RELTAB.name[1], RELTAB.count, n, 8, t);
    return t;
  }
  static int column(const char* t, const char* c) {
    char n[8];
    core::setfield(n, 8, c);
    return define::vwcolumn(table(t), n);
  }
  // The view tables refused with 339 (a key after it): neither is made, and
  // the catalog keeps its tables and columns.
  void expect_view_tables_refused() {
    const int count = RELTAB.count, cols = ATTTAB.count;
    messages();
    ASSERT_TRUE(run(kEnter, define::viewtb));
    EXPECT_TRUE(shown(339));
    EXPECT_EQ(VIEWST.defTableNo, 0);
    EXPECT_EQ(VIEWST.condTableNo, 0);
    EXPECT_EQ(RELTAB.count, count);
    EXPECT_EQ(ATTTAB.count, cols);
  }
  // A view in the work area: each (table, column) pair taken in order.
  static void build(const char* name, const std::vector<std::pair<const char*, const char*>>& cols) {
    define::zcview();
    core::setfield(ViewWork.viewName, 8, name);
    std::memcpy(VIEWST.readPassword, core::keyword(53), 8);
    std::memcpy(VIEWST.modifyPassword, core::keyword(53), 8);
    for (const auto& [t, c] : cols) {
      ASSERT_NE(define::advtab(table(t)), 0) << t;
      ASSERT_TRUE(define::advcol(column(t, c))) << c;
    }
  }
  static void cond(int line, const char* connector_word, const char* col, int op, const char* value) {
    const int i = line - 1;
    if (connector_word) core::setfield(ViewWork.connector[i], 8, connector_word);
    core::setfield(ViewWork.condColumn[i], 8, col);
    define::putboo(op, ViewWork.condOp[i]);
    core::setfield(ViewWork.condValue[i], 40, value);
    if (line > VIEWST.conditionCount) VIEWST.conditionCount = static_cast<int16_t>(line);
  }
  static std::vector<define::VwRow> rows(int t) {
    std::vector<define::VwRow> out;
    EXPECT_TRUE(define::vwread(t, out));
    return out;
  }
  static std::vector<std::string> names() {
    std::vector<std::string> out;
    for (int k = 0; k < VIEWST.columnCount; ++k) out.push_back(core::trimmed(ViewWork.columnNames[k], 8));
    return out;
  }
  static std::vector<std::string> tables() {
    std::vector<std::string> out;
    for (int j = 0; j < VIEWST.tableCount; ++j) out.push_back(core::trimmed(ViewWork.tableNames[j], 8));
    return out;
  }
  static int check_status() {
    qdtest::CompanionRun r = companion_on_disk("check");
    if (r.status != 0) ADD_FAILURE() << r.out;
    return r.status;
  }
  static std::string check_text() { return companion_on_disk("check").out; }
  // The items of the last table menu shown (the two rows below its title).
  std::string menu_row() {
    auto shots = qdtest::parse_screen_log(qdtest::read_file(logdir_.file("screen.log")));
    char title[80];
    int n = ui::msgtxt(title, 258, 80);
    const std::string t = core::trimmed(title, n);
    for (size_t i = shots.size(); i-- > 0;) {
      int row = shots[i].find_row(t);
      if (row != 0 && row < 24) return shots[i].rows[static_cast<size_t>(row)] + " " + shots[i].rows[static_cast<size_t>(row) + 1];
    }
    return "";
  }
  // The view's table and column numbers, held as names.
  static void load(const char* name) {
    core::setfield(VIEWST.storedName, 8, name);
    define::ldview();
  }
};

using Strings = std::vector<std::string>;

TEST_F(Views, FirstUseMakesBothTablesWithTheirFixedLayout) {
  const int before_tables = RELTAB.count, before_cols = ATTTAB.count;
  define::viewtb();
  ASSERT_NE(VIEWST.defTableNo, 0);
  ASSERT_NE(VIEWST.condTableNo, 0);
  EXPECT_EQ(RELTAB.count, before_tables + 2);
  EXPECT_EQ(ATTTAB.count, before_cols + 8);
  struct Expect {
    int table, keyword, type, length, word;
  };
  const int d = VIEWST.defTableNo, c = VIEWST.condTableNo;
  const Expect cases[] = {{d, 121, 3, 8, 1},  {d, 122, 3, 8, 5},  {d, 123, 3, 8, 9},
                          {c, 124, 3, 8, 1},  {c, 125, 1, 1, 5},  {c, 126, 3, 8, 7},
                          {c, 127, 1, 1, 11}, {c, 128, 3, 40, 13}};
  int k = 0;
  for (const Expect& e : cases) {
    SCOPED_TRACE(e.keyword);
    const int col = RELTAB.first_col[e.table] + (e.table == d ? k : k - 3);
    EXPECT_EQ(std::string(ATTTAB.name[col], 8), std::string(core::keyword(e.keyword), 8));
    EXPECT_EQ(ATTTAB.type[col], e.type);
    EXPECT_EQ(ATTTAB.length[col], e.length);
    EXPECT_EQ(ATTTAB.word_pos[col], e.word);
    EXPECT_EQ(ATTTAB.root[col], 0);
    ++k;
  }
  EXPECT_EQ(std::string(RELTAB.name[d], 8), std::string(core::keyword(119), 8));
  EXPECT_EQ(std::string(RELTAB.name[c], 8), std::string(core::keyword(120), 8));
  EXPECT_EQ(RELTAB.row_len[d], 12);
  EXPECT_EQ(RELTAB.row_len[c], 32);
  EXPECT_EQ(RELTAB.col_count[d], 3);
  EXPECT_EQ(RELTAB.col_count[c], 5);
  for (int t : {d, c}) {
    EXPECT_EQ(RELTAB.row_count[t], 0);
    EXPECT_EQ(std::string(RELTAB.read_pw[t], 8), std::string(core::keyword(53), 8));
    EXPECT_EQ(std::string(RELTAB.modify_pw[t], 8), std::string(storage::DBSTATE.owner_pw, 8));
  }
  // Found again, not made twice.
  define::viewtb();
  EXPECT_EQ(RELTAB.count, before_tables + 2);
  EXPECT_EQ(VIEWST.defTableNo, d);
}

TEST_F(Views, ALayoutThatDiffersGives339AndMakesNothing) {
  struct Case {
    int keyword;  // the table made beforehand
    int column;   // which of its columns is wrong
  };
  for (const Case cs : {Case{119, 1}, Case{119, 3}, Case{120, 2}, Case{120, 5}}) {
    SCOPED_TRACE(cs.keyword * 10 + cs.column);
    define::viewtb();
    const int t = cs.keyword == 119 ? VIEWST.defTableNo : VIEWST.condTableNo;
    ASSERT_NE(t, 0);
    // The other table is taken out again, this one damaged.
    storage::catdel(cs.keyword == 119 ? VIEWST.condTableNo : VIEWST.defTableNo);
    const int tt = table(core::trimmed(core::keyword(cs.keyword), 8).c_str());
    ATTTAB.length[RELTAB.first_col[tt] + cs.column - 1] += 1;
    ASSERT_NO_FATAL_FAILURE(expect_view_tables_refused());
    storage::catdel(tt);
  }
}

// A user table's column named like a column of the condition table but of
// another type: the condition table cannot be made (339), and the
// definition table made just before it is taken out again.
TEST_F(Views, AConditionTableThatCannotBeMadeLeavesNoDefinitionTable) {
  add_table("CLASH", {{core::trimmed(core::keyword(125), 8), values::kText, 8}});
  ASSERT_NO_FATAL_FAILURE(expect_view_tables_refused());
  EXPECT_EQ(table(core::trimmed(core::keyword(119), 8).c_str()), 0);
}

TEST_F(Views, ABlankKeywordGives339AndMakesNothing) {
  for (int k : {119, 120, 121, 125, 128}) {
    SCOPED_TRACE(k);
    char saved[8];
    std::memcpy(saved, core::KEYWRD[k - 1], 8);
    core::blank(core::KEYWRD[k - 1], 8);
    ASSERT_EQ(core::lenb(core::keyword(k), 8), 0);
    const int count = RELTAB.count;
    messages();
    ASSERT_TRUE(run(kEnter, define::viewtb));
    EXPECT_TRUE(shown(339));
    EXPECT_EQ(VIEWST.defTableNo, 0);
    EXPECT_EQ(RELTAB.count, count);
    std::memcpy(core::KEYWRD[k - 1], saved, 8);
  }
}

TEST_F(Views, MakingTheTablesNeedsFewerThan79TablesAnd792Columns) {
  // CUSTOMER and ORDERS hold 5 columns.
  struct Case {
    int tables, columns, message;
  };
  for (const Case cs : {Case{78, 100, 0}, Case{79, 100, 337}, Case{10, 791, 0}, Case{10, 792, 336}}) {
    SCOPED_TRACE(cs.tables * 1000 + cs.columns);
    storage::reset_catalog();
    add_table("CUSTOMER", {{"CUSTNO", values::kInteger, 1}});
    int made = 1;
    for (; made < cs.tables - 1; ++made) add_table("T" + std::to_string(made), {{"A", values::kInteger, 1}});
    std::vector<Col> many;
    for (int i = ATTTAB.count; i < cs.columns; ++i) many.push_back({"C" + std::to_string(i), values::kInteger, 1});
    add_table("WIDE", many);
    ASSERT_EQ(RELTAB.count, cs.tables);
    ASSERT_EQ(ATTTAB.count, cs.columns);
    messages();
    ASSERT_TRUE(run(kEnter, define::viewtb));
    if (cs.message == 0) {
      EXPECT_NE(VIEWST.condTableNo, 0);
      EXPECT_EQ(RELTAB.count, cs.tables + 2);
    } else {
      EXPECT_TRUE(shown(cs.message));
      EXPECT_EQ(VIEWST.defTableNo, 0);
      EXPECT_EQ(RELTAB.count, cs.tables);
    }
  }
}

TEST_F(Views, TheStoredRowsAndCatalogEntryMatchHandBuiltImages) {
  add_table("NOTES", {{"CUSTNO", values::kInteger, 1}, {"MEMO", values::kVarText, 1}});
  RELTAB.row_len[table("NOTES")] = 2049;
  define::viewtb();
  build("CUSTVW", {{"CUSTOMER", "CUSTNO"}, {"CUSTOMER", "NAME"}, {"NOTES", "MEMO"}});
  cond(1, nullptr, "NAME", 9, "Smith");
  cond(2, "OR", "CUSTNO", 8, "7");
  ASSERT_EQ(define::wrview(), 0);
  auto name8 = [](const char* s) { std::string r(s); r.resize(8, ' '); return r; };
  // view, column, table: 24 bytes a row; CUSTNO is in both tables.
  const std::vector<std::string> defs = {name8("CUSTVW") + name8("CUSTNO") + name8("CUSTOMER"),
                                         name8("CUSTVW") + name8("CUSTNO") + name8("NOTES"),
                                         name8("CUSTVW") + name8("NAME") + name8("CUSTOMER"),
                                         name8("CUSTVW") + name8("MEMO") + name8("NOTES")};
  auto d = rows(VIEWST.defTableNo);
  ASSERT_EQ(d.size(), defs.size());
  for (size_t i = 0; i < d.size(); ++i) EXPECT_EQ(std::string(d[i].text(0), 24), defs[i]) << i;
  EXPECT_EQ(RELTAB.row_count[VIEWST.defTableNo], 4);
  // view, connector (32-bit), column, operator (32-bit), value (40): line 1
  // stores connector 0 whatever it shows.
  std::string c1 = name8("CUSTVW") + std::string("\0\0\0\0", 4) + name8("NAME") + std::string("\x09\0\0\0", 4) +
                   "Smith" + std::string(35, ' ');
  std::string c2 = name8("CUSTVW") + std::string("\x01\0\0\0", 4) + name8("CUSTNO") +
                   std::string("\x08\0\0\0", 4) + "7" + std::string(39, ' ');
  auto c = rows(VIEWST.condTableNo);
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0].bytes, 64);
  EXPECT_EQ(std::string(c[0].text(0), 64), c1);
  EXPECT_EQ(std::string(c[1].text(0), 64), c2);
  // The catalog entry: row count -1, word positions a running sum of the
  // source columns' row words, row length 2048 + one VARTEXT column.
  const int v = table("CUSTVW");
  ASSERT_EQ(v, RELTAB.count);
  EXPECT_EQ(RELTAB.row_count[v], -1);
  EXPECT_EQ(RELTAB.first_row[v], 0);
  EXPECT_EQ(RELTAB.last_row[v], 0);
  EXPECT_EQ(RELTAB.col_count[v], 3);
  EXPECT_EQ(RELTAB.row_len[v], 2049);
  const int f = RELTAB.first_col[v];
  EXPECT_EQ(f + 2, ATTTAB.count);
  EXPECT_EQ(ATTTAB.word_pos[f], 1);
  EXPECT_EQ(ATTTAB.word_pos[f + 1], 3);
  EXPECT_EQ(ATTTAB.word_pos[f + 2], 3 + storage::lenatt(column("CUSTOMER", "NAME")));
  EXPECT_EQ(ATTTAB.type[f + 2], values::kVarText);
  EXPECT_EQ(ATTTAB.length[f + 1], 20);
  EXPECT_EQ(check_status(), 0);
}

TEST_F(Views, AViewWithoutConditionsStoresNoConditionRowAndStopsAtABlankLine) {
  define::viewtb();
  build("V1", {{"CUSTOMER", "CUSTNO"}});
  ASSERT_EQ(define::wrview(), 0);
  EXPECT_TRUE(rows(VIEWST.condTableNo).empty());
  build("V2", {{"CUSTOMER", "CUSTNO"}, {"CUSTOMER", "NAME"}});
  cond(1, nullptr, "CUSTNO", 3, "1");
  cond(3, "AND", "NAME", 1, "");
  ASSERT_EQ(define::wrview(), 0);
  EXPECT_EQ(rows(VIEWST.condTableNo).size(), 1u);
}

TEST_F(Views, TheLinkCheck) {
  add_table("PARTS", {{"PARTNO", values::kInteger, 1}, {"DESCR", values::kText, 20}});
  add_table("ITEMS", {{"ORDERNO", values::kInteger, 1}, {"PARTNO", values::kInteger, 1}});
  struct Case {
    std::vector<std::pair<const char*, const char*>> cols;
    int mode, x;
    bool passes;
  };
  const Case cases[] = {
      // Two tables sharing only CUSTNO: without it NAME and ORDERNO are apart.
      {{{"CUSTOMER", "CUSTNO"}, {"CUSTOMER", "NAME"}, {"ORDERS", "ORDERNO"}}, 1, 1, false},
      {{{"CUSTOMER", "CUSTNO"}, {"CUSTOMER", "NAME"}, {"ORDERS", "ORDERNO"}}, 1, 2, true},
      // Without CUSTNO, ORDERS keeps no column: it leaves with it.
      {{{"CUSTOMER", "CUSTNO"}, {"CUSTOMER", "NAME"}, {"ORDERS", "CUSTNO"}}, 1, 1, true},
      {{{"CUSTOMER", "CUSTNO"}}, 1, 1, true},
      // A chain CUSTOMER - ORDERS - ITEMS - PARTS: the middle tables hold it.
      {{{"CUSTOMER", "NAME"}, {"CUSTOMER", "CUSTNO"}, {"ORDERS", "ORDERNO"}, {"ITEMS", "PARTNO"}, {"PARTS", "DESCR"}},
       2, 2, false},
      {{{"CUSTOMER", "NAME"}, {"CUSTOMER", "CUSTNO"}, {"ORDERS", "ORDERNO"}, {"ITEMS", "PARTNO"}, {"PARTS", "DESCR"}},
       2, 4, true},
      {{{"CUSTOMER", "NAME"}, {"CUSTOMER", "CUSTNO"}, {"ORDERS", "ORDERNO"}, {"ITEMS", "PARTNO"}, {"PARTS", "DESCR"}},
       2, 3, false},
      // Three tables on two columns: no shortcut.
      {{{"CUSTOMER", "CUSTNO"}, {"ORDERS", "ORDERNO"}, {"ITEMS", "PARTNO"}}, 2, 2, false},
      {{{"CUSTOMER", "CUSTNO"}, {"ORDERS", "CUSTNO"}}, 2, 1, true},
  };
  int i = 0;
  for (const Case& cs : cases) {
    SCOPED_TRACE(i++);
    build("V", cs.cols);
    EXPECT_EQ(define::vwlinked(cs.mode, cs.x), cs.passes);
  }
  // The refusals say so.
  build("V", cases[0].cols);
  messages();
  bool passed = true;
  ASSERT_TRUE(run(kEnter, [&] { passed = define::ckview(1, 1); }));
  EXPECT_FALSE(passed);
  EXPECT_TRUE(shown(297));
  build("V", cases[4].cols);
  ASSERT_TRUE(run(kEnter, [&] { passed = define::ckview(2, 2); }));
  EXPECT_FALSE(passed);
  EXPECT_TRUE(shown(298));
}

TEST_F(Views, RemovingATableDropsTheColumnsNoTableProvides) {
  build("V", {{"CUSTOMER", "CUSTNO"}, {"CUSTOMER", "NAME"}, {"ORDERS", "ORDERNO"}, {"ORDERS", "AMOUNT"}});
  EXPECT_EQ(tables(), (Strings{"CUSTOMER", "ORDERS"}));
  define::rmvtab(2);
  EXPECT_EQ(names(), (Strings{"CUSTNO", "NAME"}));
  EXPECT_EQ(tables(), (Strings{"CUSTOMER"}));
  for (int k = 0; k < 2; ++k) EXPECT_EQ(ViewWork.columnTables[k][1], 0);
}

TEST_F(Views, LoadingSkipsGoneTablesAndColumnsAndTablesPastTheFifth) {
  for (int i = 1; i <= 5; ++i) add_table("T" + std::to_string(i), {{"CUSTNO", values::kInteger, 1}, {"X" + std::to_string(i), values::kInteger, 1}});
  define::viewtb();
  build("WIDE", {{"CUSTOMER", "CUSTNO"}, {"CUSTOMER", "NAME"}, {"ORDERS", "ORDERNO"}, {"T1", "X1"}, {"T2", "X2"},
                 {"T3", "X3"}});
  ASSERT_EQ(VIEWST.tableCount, 5);
  ASSERT_EQ(define::wrview(), 0);
  // A sixth table's rows (written by another program) and a row naming a
  // column CUSTOMER lost.
  auto add_def = [](const char* col, const char* tab) {
    uint8_t row[24];
    core::setfield(reinterpret_cast<char*>(row), 8, "WIDE");
    core::setfield(reinterpret_cast<char*>(row + 8), 8, col);
    core::setfield(reinterpret_cast<char*>(row + 16), 8, tab);
    int16_t words[12];
    std::memcpy(words, row, 24);
    ASSERT_EQ(storage::sysadd(1, VIEWST.defTableNo, words, 12), 0);
  };
  add_def("X4", "T4");
  add_def("GONE", "CUSTOMER");
  add_def("X1", "NOSUCH");
  load("WIDE");
  EXPECT_EQ(tables(), (Strings{"CUSTOMER", "ORDERS", "T1", "T2", "T3"}));
  EXPECT_EQ(names(), (Strings{"CUSTNO", "NAME", "ORDERNO", "X1", "X2", "X3"}));
  // CUSTNO is recorded for every table of the view that has it.
  for (int j = 0; j < 5; ++j) EXPECT_NE(ViewWork.columnTables[0][j], 0) << j;
}

TEST_F(Views, EveryColumnStopsAtEightyColumnsExactly) {
  std::vector<Col> wide;
  for (int i = 1; i <= 81; ++i) wide.push_back({"W" + std::to_string(i), values::kInteger, 1});
  add_table("WIDE", wide);
  define::viewtb();
  define::zcview();
  core::setfield(ViewWork.viewName, 8, "V");
  // Table menu: WIDE is the fourth real table offered; (all) in its
  // column menu.
  keys(ruletest::kEnd + kEnter);
  keys(ruletest::kEnd + ruletest::ext(75) + kEnter + kEnter);
  messages();
  int t = 0;
  ASSERT_TRUE(run("", [&] {
    if (define::tbview(t)) (void)define::clview(t);
  }));
  EXPECT_EQ(t, table("WIDE"));
  EXPECT_EQ(VIEWST.columnCount, 80);
  EXPECT_EQ(names().back(), "W80");
  EXPECT_TRUE(shown(315));
}

TEST_F(Views, ARenamedTableAndAChangedCatalogAreFoundByName) {
  add_table("PARTS", {{"PARTNO", values::kInteger, 1}});
  define::viewtb();
  build("FIRST", {{"PARTS", "PARTNO"}});
  ASSERT_EQ(define::wrview(), 0);
  build("SECOND", {{"CUSTOMER", "CUSTNO"}, {"ORDERS", "AMOUNT"}});
  ASSERT_EQ(define::wrview(), 0);
  // SECOND is changed; FIRST, before it in the catalog, goes meanwhile.
  load("SECOND");
  ASSERT_EQ(VIEWST.columnCount, 2);
  core::setfield(VIEWST.storedName, 8, "FIRST");
  define::dlview();
  const int cust = table("CUSTOMER"), orders = table("ORDERS");
  EXPECT_EQ(ViewWork.tableNos[0], cust);
  EXPECT_EQ(ViewWork.tableNos[1], orders);
  EXPECT_EQ(ViewWork.sourceColumn[1], column("ORDERS", "AMOUNT"));
  EXPECT_EQ(VIEWST.defTableNo, table(core::trimmed(core::keyword(119), 8).c_str()));
  // A table renamed: the view's rows name the new name.
  char old_name[8], new_name[8];
  core::setfield(old_name, 8, "ORDERS");
  core::setfield(new_name, 8, "SALES");
  std::memcpy(RELTAB.name[orders], new_name, 8);
  storage::rvtab(old_name, new_name);
  load("SECOND");
  EXPECT_EQ(tables(), (Strings{"CUSTOMER", "SALES"}));
  EXPECT_EQ(names(), (Strings{"CUSTNO", "AMOUNT"}));
  EXPECT_EQ(check_status(), 0);
}

TEST_F(Views, ARenamedViewTakesItsConditionsAlong) {
  define::viewtb();
  build("OLD", {{"CUSTOMER", "CUSTNO"}});
  cond(1, nullptr, "CUSTNO", 5, "100");
  ASSERT_EQ(define::wrview(), 0);
  load("OLD");
  define::ldvcnd();
  ASSERT_EQ(VIEWST.conditionCount, 1);
  core::setfield(ViewWork.viewName, 8, "NEW");
  define::vwsave();
  EXPECT_EQ(table("OLD"), 0);
  ASSERT_NE(table("NEW"), 0);
  auto c = rows(VIEWST.condTableNo);
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(core::trimmed(c[0].text(0), 8), "NEW");
  EXPECT_EQ(rows(VIEWST.defTableNo).size(), 1u);
  EXPECT_EQ(check_status(), 0);
}

TEST_F(Views, ConditionsLoadCappedAtTenAndDropGoneColumns) {
  define::viewtb();
  build("V", {{"CUSTOMER", "CUSTNO"}, {"CUSTOMER", "NAME"}});
  for (int i = 1; i <= 10; ++i) cond(i, i == 1 ? nullptr : "AND", i == 2 ? "NAME" : "CUSTNO", 3, "1");
  ASSERT_EQ(define::wrview(), 0);
  // Two more rows added behind the view's back.
  for (int i = 0; i < 2; ++i) {
    uint8_t row[64];
    std::memcpy(row, rows(VIEWST.condTableNo)[2].b, 64);
    int16_t words[32];
    std::memcpy(words, row, 64);
    ASSERT_EQ(storage::sysadd(1, VIEWST.condTableNo, words, 32), 0);
  }
  load("V");
  define::ldvcnd();
  EXPECT_EQ(VIEWST.conditionCount, 10);
  // Without NAME in the view its condition is dropped on loading.
  load("V");
  define::bmview(2);
  define::ldvcnd();
  EXPECT_EQ(VIEWST.conditionCount, 10);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(core::trimmed(ViewWork.condColumn[i], 8), "CUSTNO") << i;
}

TEST_F(Views, ALineOpenedAndLeftBlankIsClosedUpSoNoConditionIsLost) {
  define::viewtb();
  build("V", {{"CUSTOMER", "CUSTNO"}, {"CUSTOMER", "NAME"}});
  cond(1, nullptr, "CUSTNO", 3, "1");
  cond(2, "OR", "NAME", 1, "");
  // F1 on line 1 opens a gap there; Esc leaves the lines.
  ASSERT_TRUE(run(kF1 + kEsc, define::mdvcnd));
  EXPECT_EQ(VIEWST.conditionCount, 2);
  EXPECT_EQ(core::trimmed(ViewWork.condColumn[0], 8), "CUSTNO");
  EXPECT_EQ(core::trimmed(ViewWork.condColumn[1], 8), "NAME");
  EXPECT_EQ(core::lenb(ViewWork.connector[0], 8), 0);
  // Removing line 1 moves NAME up; it joins nothing there.
  ASSERT_TRUE(run(ruletest::kF2 + kEsc, define::mdvcnd));
  EXPECT_EQ(VIEWST.conditionCount, 1);
  EXPECT_EQ(core::trimmed(ViewWork.condColumn[0], 8), "NAME");
  ASSERT_EQ(define::wrview(), 0);
  auto c = rows(VIEWST.condTableNo);
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(core::get32(c[0].b + 8), 0);
}

TEST_F(Views, EscAtTheFirstColumnEndsAndEscAtTheOperatorGoesBack) {
  define::viewtb();
  build("V", {{"CUSTOMER", "CUSTNO"}, {"CUSTOMER", "NAME"}});
  int line = 1;
  ASSERT_TRUE(run(kEsc, [&] { define::edvwrw(line); }));
  EXPECT_EQ(line, 0);
  // Column NAME, Esc at the operator, column CUSTNO, "=", 5.
  line = 1;
  ASSERT_TRUE(run("N" + kEnter + kEsc + "C" + kEnter + "=" + kEnter + "5" + kEnter, [&] { define::edvwrw(line); }));
  EXPECT_EQ(line, 1);
  EXPECT_EQ(core::trimmed(ViewWork.condColumn[0], 8), "CUSTNO");
  EXPECT_EQ(storage::locboo(ViewWork.condOp[0], 8), 3);
  EXPECT_EQ(core::trimmed(ViewWork.condValue[0], 40), "5");
}

TEST_F(Views, TheCheckFindsViewRowsThatNameWhatIsNotThere) {
  dir_.damaged_on_purpose();  // damaged on purpose
  struct Case {
    const char* what;
    int table;  // 0 definition, 1 condition
    int offset;
    std::string bytes;
    const char* problem;
  };
  auto name8 = [](const char* n) { std::string r(n); r.resize(8, ' '); return r; };
  auto le32 = [](int v) { return std::string{static_cast<char>(v), 0, 0, 0}; };
  const Case cases[] = {
      {"view", 0, 0, name8("NOVIEW"), "the view NOVIEW does not exist"},
      {"table", 0, 16, name8("NOTABLE"), "the table NOTABLE does not exist"},
      {"column", 0, 16, name8("ORDERS"), "the table ORDERS has no column NAME"},
      {"operator", 1, 20, le32(12), "operator 12 is not 1..9"},
      {"operator 10", 1, 20, le32(10), "operator 10 is not 1..9"},
      {"connector", 1, 8, le32(2), "the first line has the connector 2"},
      {"cond column", 1, 12, name8("AMOUNT"), "the view has no column AMOUNT"},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.what);
    storage::dbclos();
    host::flush_files();
    for (const char* f : {"SALES1.QDF", "SALES2.QDF", "SALES3.QDF"}) std::remove(host::host_path(f).c_str());
    storage::reset_catalog();
    ASSERT_EQ(storage::dbmake("SALES", 5), 0);
    add_table("CUSTOMER", {{"CUSTNO", values::kInteger, 1}, {"NAME", values::kText, 20}});
    add_table("ORDERS", {{"ORDERNO", values::kInteger, 1}, {"CUSTNO", values::kInteger, 1},
                         {"AMOUNT", values::kCurrency, 1}});
    define::reset_views();
    define::viewtb();
    build("V", {{"CUSTOMER", "CUSTNO"}, {"CUSTOMER", "NAME"}});
    cond(1, nullptr, "CUSTNO", 3, "1");
    ASSERT_EQ(define::wrview(), 0);
    // Row 3 of the definition (V, NAME, CUSTOMER) or the condition row,
    // changed in place.
    const int t = cs.table == 0 ? VIEWST.defTableNo : VIEWST.condTableNo;
    auto r = rows(t);
    const define::VwRow& x = r[cs.table == 0 ? 1 : 0];
    int32_t a = x.address;
    int position = 0, words = 0;
    storage::getrow(1, a, position, words);
    ASSERT_EQ(core::DBSTAT, 0);
    std::memcpy(core::blkptr(1) + 2 * (position - core::blkloc(1)) + cs.offset, cs.bytes.data(),
                cs.bytes.size());
    storage::f2mods(1, position - 5, 10 + 2 * words);
    const std::string text = check_text();
    EXPECT_NE(text.find(cs.problem), std::string::npos) << text;
    ASSERT_EQ(storage::dbopen("SALES", 5), 0);
  }
  // A view column whose catalog entry differs from its source.
  {
    const int v = table("V");
    ATTTAB.word_pos[RELTAB.first_col[v] + 1] = 4;
    ATTTAB.length[RELTAB.first_col[v] + 1] = 19;
    RELTAB.row_len[v] = 13;
    storage::DBSTATE.changed = 1;
    const std::string text = check_text();
    for (const char* p : {"the column NAME differs in type or length", "the column NAME is at word 4 instead of 3",
                          "the row length word is 13 instead of 12"})
      EXPECT_NE(text.find(p), std::string::npos) << p << text;
    ASSERT_EQ(storage::dbopen("SALES", 5), 0);
  }
  // A view column without any definition row.
  define::viewtb();
  ASSERT_GE(storage::sysdel(1, VIEWST.defTableNo, [](const uint8_t* row, int) {
    return std::memcmp(row + 8, "NAME    ", 8) == 0;
  }), 1);
  const std::string text = check_text();
  EXPECT_NE(text.find("no definition row for its column NAME"), std::string::npos) << text;
}

// Every operator and connector the view screen can store checks clean and
// is listed as its word; ten condition lines and five tables are the most,
// an eleventh line or a sixth table is one problem each.
TEST_F(Views, EveryOperatorAndConnectorChecksCleanAndTheLimitsAreExact) {
  for (int i = 1; i <= 5; ++i) add_table("T" + std::to_string(i), {{"CUSTNO", values::kInteger, 1}});
  define::viewtb();
  build("V", {{"CUSTOMER", "CUSTNO"}, {"CUSTOMER", "NAME"}});
  const char* const connectors[] = {"AND", "OR", "AND NOT", "OR NOT"};
  for (int op = 1; op <= 9; ++op)
    cond(op, op == 1 ? nullptr : connectors[(op - 2) % 4], "CUSTNO", op, op >= 3 ? "7" : "");
  cond(10, "OR", "NAME", 1, "");
  ASSERT_EQ(define::wrview(), 0);
  // CUSTNO also from ORDERS, T1, T2 and T3: five tables in all.
  auto add_def = [&](const char* t) {
    uint8_t row[24];
    std::memcpy(row, rows(VIEWST.defTableNo)[0].b, 24);
    ASSERT_EQ(core::trimmed(reinterpret_cast<const char*>(row) + 8, 8), "CUSTNO");
    core::setfield(reinterpret_cast<char*>(row) + 16, 8, t);
    int16_t words[12];
    std::memcpy(words, row, 24);
    ASSERT_EQ(storage::sysadd(1, VIEWST.defTableNo, words, 12), 0);
  };
  for (const char* t : {"ORDERS", "T1", "T2", "T3"}) add_def(t);
  EXPECT_EQ(check_status(), 0);
  qdtest::CompanionRun s = companion_on_disk("schema");
  EXPECT_EQ(s.status, 0);
  const std::string want =
      "    where CUSTNO EXISTS\n"
      "    and CUSTNO FAILS\n"
      "    or CUSTNO = \"7\"\n"
      "    and not CUSTNO <> \"7\"\n"
      "    or not CUSTNO > \"7\"\n"
      "    and CUSTNO >= \"7\"\n"
      "    or CUSTNO < \"7\"\n"
      "    and not CUSTNO <= \"7\"\n"
      "    or not CUSTNO CONTAINS \"7\"\n"
      "    or NAME EXISTS\n";
  EXPECT_NE(s.out.find(want), std::string::npos) << s.out;
  EXPECT_EQ(s.out.find("operator "), std::string::npos) << s.out;
  EXPECT_EQ(s.out.find("connector "), std::string::npos) << s.out;
  dir_.damaged_on_purpose();  // damaged on purpose
  // A sixth table.
  ASSERT_EQ(storage::dbopen("SALES", 5), 0);
  define::viewtb();
  add_def("T4");
  std::string text = check_text();
  EXPECT_NE(text.find("view V: 6 tables (at most 5)"), std::string::npos) << text;
  EXPECT_NE(text.find("1 problems"), std::string::npos) << text;
  // An eleventh condition line.
  ASSERT_EQ(storage::dbopen("SALES", 5), 0);
  define::viewtb();
  uint8_t row[64];
  std::memcpy(row, rows(VIEWST.condTableNo)[1].b, 64);
  int16_t words[32];
  std::memcpy(words, row, 64);
  ASSERT_EQ(storage::sysadd(1, VIEWST.condTableNo, words, 32), 0);
  text = check_text();
  EXPECT_NE(text.find("view V: more than 10 condition lines"), std::string::npos) << text;
  EXPECT_NE(text.find("2 problems"), std::string::npos) << text;
}

TEST_F(Views, AColumnThatWouldMakeTheRowReach2048WordsIsRefused) {
  // 2045 words of text, then INTEGER columns of 2 words each.
  add_table("BIG", {{"BLOB", values::kText, 4090}, {"A", values::kInteger, 1}, {"B", values::kInteger, 1}});
  define::viewtb();
  build("V", {{"BIG", "BLOB"}});
  ASSERT_EQ(define::vwwords(), 2045);
  // Table menu: BIG by its letter; then A (2047 words: taken), then B
  // (2049: refused with 301, Enter clears it), then (done).
  keys("B" + kEnter);
  messages();
  int t = 0;
  ASSERT_TRUE(run(kEnter + kEnter + kEnter + ruletest::kEnd + kEnter, [&] {
    ASSERT_TRUE(define::tbview(t) || VIEWST.tableCount == 1);
    (void)define::clview(table("BIG"));
  }));
  EXPECT_EQ(names(), (Strings{"BLOB", "A"}));
  EXPECT_EQ(define::vwwords(), 2047);
  EXPECT_TRUE(shown(301));
}

TEST_F(Views, TheTableMenuOffersLinkedRealTablesAndViewTablesWithColumnsLeftAndNoSixth) {
  for (int i = 1; i <= 5; ++i) add_table("T" + std::to_string(i), {{"CUSTNO", values::kInteger, 1}});
  add_table("LONELY", {{"OTHER", values::kInteger, 1}});
  define::viewtb();
  build("FIRSTV", {{"CUSTOMER", "CUSTNO"}});
  ASSERT_EQ(define::wrview(), 0);
  // An empty view: every real table, no view, no system table.
  define::zcview();
  messages();
  int t = 0;
  ASSERT_TRUE(run(kEsc, [&] { EXPECT_FALSE(define::tbview(t)); }));
  std::string menu = menu_row();
  for (const char* name : {"CUSTOMER", "ORDERS", "T5", "LONELY"}) EXPECT_NE(menu.find(name), std::string::npos) << name;
  EXPECT_EQ(menu.find("FIRSTV"), std::string::npos) << menu;
  EXPECT_EQ(menu.find("SYS"), std::string::npos) << menu;
  // With CUSTNO of CUSTOMER in the view: the linked tables not in it, and
  // CUSTOMER again for NAME.
  build("V", {{"CUSTOMER", "CUSTNO"}});
  ASSERT_TRUE(run(kEsc, [&] { EXPECT_FALSE(define::tbview(t)); }));
  menu = menu_row();
  EXPECT_NE(menu.find("CUSTOMER"), std::string::npos) << menu;
  EXPECT_EQ(menu.find("LONELY"), std::string::npos) << menu;
  EXPECT_NE(menu.find("ORDERS"), std::string::npos) << menu;
  // Five tables: no sixth, only CUSTOMER for the column not yet taken.
  build("V", {{"CUSTOMER", "CUSTNO"}, {"T1", "CUSTNO"}, {"T2", "CUSTNO"}, {"T3", "CUSTNO"}, {"T4", "CUSTNO"}});
  ASSERT_EQ(VIEWST.tableCount, 5);
  ASSERT_TRUE(run(kEsc, [&] { EXPECT_FALSE(define::tbview(t)); }));
  menu = menu_row();
  EXPECT_NE(menu.find("CUSTOMER"), std::string::npos) << menu;
  for (const char* name : {"ORDERS", "T5", "T1", "LONELY"}) EXPECT_EQ(menu.find(name), std::string::npos) << name;
  // And with every column of those five taken: nothing to offer.
  build("V", {{"CUSTOMER", "CUSTNO"}, {"CUSTOMER", "NAME"}, {"T1", "CUSTNO"}, {"T2", "CUSTNO"}, {"T3", "CUSTNO"},
              {"T4", "CUSTNO"}});
  ASSERT_EQ(VIEWST.tableCount, 5);
  messages();
  ASSERT_TRUE(run(kEnter, [&] { EXPECT_FALSE(define::tbview(t)); }));
  EXPECT_TRUE(shown(307));
}

TEST_F(Views, EscAndEmptyChoicesLeaveEverythingAsItWas) {
  define::viewtb();
  build("KEEP", {{"CUSTOMER", "CUSTNO"}});
  ASSERT_EQ(define::wrview(), 0);
  const int count = RELTAB.count;
  const auto defs = rows(VIEWST.defTableNo).size();
  // Add: a name, then Esc in the table menu while the view has no column.
  ASSERT_TRUE(run("NEWV" + kEnter + kEsc, define::adview));
  // Remove: Esc in the chooser; then the view chosen and Esc at the question.
  ASSERT_TRUE(run(kEsc, define::rmview));
  ASSERT_TRUE(run(kEnter + kEsc, define::rmview));
  // Change: Esc at the name leaves the editor; the view keeps its columns,
  // so its conditions follow (Esc at the first column ends them).
  ASSERT_TRUE(run(kEnter + kEsc + kEsc, define::edview));
  EXPECT_EQ(RELTAB.count, count);
  EXPECT_EQ(rows(VIEWST.defTableNo).size(), defs);
  EXPECT_NE(table("KEEP"), 0);
  EXPECT_EQ(table("NEWV"), 0);
  EXPECT_EQ(check_status(), 0);
}

TEST_F(Views, ShiftF5InTheEditorBringsBackTheStoredViewAndTheNameFieldRefusesOtherNames) {
  define::viewtb();
  build("V", {{"CUSTOMER", "CUSTNO"}, {"CUSTOMER", "NAME"}, {"ORDERS", "ORDERNO"}});
  ASSERT_EQ(define::wrview(), 0);
  // Change V: the name ORDERS is refused (256, Enter clears it), V itself
  // is taken (its own entry does not count); Right and F2 remove NAME;
  // Shift-F5 brings it back; Esc, and Esc at the first condition column.
  const std::string bs = std::string(6, '\b');
  messages();
  ASSERT_TRUE(run(kEnter + bs + "ORDERS" + kEnter + kEnter + bs + "V" + kEnter + ruletest::ext(77) +
                      ruletest::kF2 + ruletest::kShiftF5 + kEsc + kEsc,
                  define::edview));
  EXPECT_TRUE(shown(256));
  ASSERT_NE(table("V"), 0);
  load("V");
  EXPECT_EQ(names(), (Strings{"CUSTNO", "NAME", "ORDERNO"}));
  EXPECT_EQ(tables(), (Strings{"CUSTOMER", "ORDERS"}));
  EXPECT_EQ(check_status(), 0);
}

TEST_F(Views, AViewOfMoreThanEightyColumnsCannotBeChanged) {
  define::viewtb();
  build("V", {{"CUSTOMER", "CUSTNO"}});
  ASSERT_EQ(define::wrview(), 0);
  // Another program's view of 81 columns: the entry says so.
  const int v = table("V");
  RELTAB.col_count[v] = 81;
  messages();
  ASSERT_TRUE(run(kEnter + kEnter, [] { define::gtview(9); }));
  EXPECT_TRUE(shown(331));
  EXPECT_EQ(VIEWST.viewNo, 0);
  EXPECT_EQ(VIEWST.columnCount, 0);
  // Eighty is still changed.
  RELTAB.col_count[v] = 80;
  ASSERT_TRUE(run(kEnter, [] { define::gtview(9); }));
  EXPECT_EQ(VIEWST.viewNo, v);
  RELTAB.col_count[v] = 1;
}

// A write that fails at any point of storing a changed view: afterwards
// the view is its old self or the new one, never a mixture, and the
// database passes the check.
TEST_F(Views, AFailingWriteAtEachPointKeepsTheViewWhole) {
  auto fresh = [this]() {
    storage::dbclos();
    host::flush_files();
    for (const char* f : {"SALES1.QDF", "SALES2.QDF", "SALES3.QDF"}) std::remove(host::host_path(f).c_str());
    storage::reset_catalog();
    ASSERT_EQ(storage::dbmake("SALES", 5), 0);
    add_table("CUSTOMER", {{"CUSTNO", values::kInteger, 1}, {"NAME", values::kText, 20}});
    add_table("ORDERS", {{"ORDERNO", values::kInteger, 1}, {"CUSTNO", values::kInteger, 1}});
    define::reset_views();
    define::viewtb();
    // Enough rows that the view's rows cross the row-file windows.
    for (int n = 1; n <= 40; ++n) {
      build(("F" + std::to_string(n)).c_str(), {{"CUSTOMER", "CUSTNO"}, {"ORDERS", "ORDERNO"}});
      cond(1, nullptr, "CUSTNO", 3, "1");
      ASSERT_EQ(define::wrview(), 0);
    }
    build("OLD", {{"CUSTOMER", "CUSTNO"}});
    ASSERT_EQ(define::wrview(), 0);
    storage::dbflsh(0);
    ASSERT_EQ(core::DBSTAT, 0);
  };
  int injected = 0, kept_old = 0;
  for (int k = 0; k < 400; ++k) {
    SCOPED_TRACE(k);
    fresh();
    host::FaultDos dos(host::real_dos());
    host::set_dos(&dos);
    dos.fail(host::DosCall::Write, 29, k, 1);
    keys(std::string(10, '\r'));
    load("OLD");
    (void)define::advtab(table("ORDERS"));
    (void)define::advcol(column("ORDERS", "ORDERNO"));
    for (int i = 1; i <= 10; ++i) cond(i, i == 1 ? nullptr : "AND", "CUSTNO", 3, std::to_string(i).c_str());
    messages();
    define::vwsave();
    const bool failed = dos.calls(host::DosCall::Write) > k;
    // A failure is reported; a write that went through shows nothing.
    EXPECT_EQ(messages().empty(), !failed);
    host::set_dos(nullptr);
    host::flush_files();
    storage::dbflsh(0);
    storage::dbclos();
    ASSERT_EQ(storage::dbopen("SALES", 5), 0);
    define::reset_views();
    messages();
    define::viewtb();
    EXPECT_TRUE(messages().empty());
    ASSERT_NE(VIEWST.defTableNo, 0);
    load("OLD");
    define::ldvcnd();
    int entries = 0;
    for (int t = 1; t <= RELTAB.count; ++t) entries += core::trimmed(RELTAB.name[t], 8) == "OLD";
    EXPECT_EQ(entries, 1);
    if (VIEWST.columnCount == 1) {
      EXPECT_EQ(VIEWST.conditionCount, 0);
      ++kept_old;
    } else {
      EXPECT_EQ(names(), (Strings{"CUSTNO", "ORDERNO"}));
      EXPECT_EQ(VIEWST.conditionCount, 10);
    }
    EXPECT_EQ(RELTAB.row_count[VIEWST.defTableNo], chain_count(VIEWST.defTableNo));
    EXPECT_EQ(RELTAB.row_count[VIEWST.condTableNo], chain_count(VIEWST.condTableNo));
    EXPECT_EQ(check_status(), 0);
    load_sysfiles();
    if (!failed) break;
    ++injected;
  }
  EXPECT_GT(injected, 0);
  EXPECT_GT(kept_old, 0);
}

// The view screen shows in reverse only the entry under the cursor: one
// view table on row 7 or one column of the grid, never the tables listed
// beneath a column.
TEST_F(Views, TheScreenHighlightsOnlyTheEntryUnderTheCursor) {
  build("V", {{"CUSTOMER", "CUSTNO"}, {"CUSTOMER", "NAME"}, {"ORDERS", "ORDERNO"}});
  const uint8_t plain = static_cast<uint8_t>(core::COLORS.attr);
  const uint8_t rev = ui::revatt(plain);
  ASSERT_NE(rev, plain);
  struct Cell {
    int row, col;  // 1-based, the first of the entry's eight columns
    bool lit;
  };
  struct Case {
    int area, column, table;
    std::vector<Cell> cells;
  };
  const Case cases[] = {
      {1, 1, 2, {{7, 3, false}, {7, 15, true}, {9, 3, false}, {9, 25, false}}},
      {0, 3, 1, {{7, 3, false}, {7, 15, false}, {9, 3, false}, {9, 25, true}, {10, 25, false}}},
      {0, 1, 1, {{7, 3, false}, {9, 3, true}, {10, 3, false}, {9, 14, false}}},
  };
  for (const Case& c : cases) {
    define::VWCUR.area = static_cast<int16_t>(c.area);
    define::VWCUR.column = static_cast<int16_t>(c.column);
    define::VWCUR.table = static_cast<int16_t>(c.table);
    define::drview();
    for (const Cell& cell : c.cells)
      for (int k = 0; k < 8; ++k)
        EXPECT_EQ(host::read_cell(cell.row - 1, cell.col - 1 + k).attr, cell.lit ? rev : plain)
            << "area " << c.area << " at " << cell.row << "," << cell.col + k;
  }
}

}  // namespace
