// Views through the headless program: a view over three tables defined with
// "every column", its condition, F2 refused on the linking column, the
// view's catalog entry and the rows of both view tables read back through
// the row store; changing it with Esc throughout keeps it as it was;
// removing it leaves nothing behind; the tables it uses stay until it goes,
// and a renamed table is renamed in its rows.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "core/dbstat.h"
#include "core/shared.h"
#include "core/le.h"
#include "core/pool.h"
#include "core/text.h"
#include "define/views/views.h"
#include "define/views/vwrows.h"
#include "host/testing.h"
#include "host/session.h"
#include "shell/globals.h"
#include "shell/reset.h"
#include "storage/catalog/catalog.h"
#include "storage/files/dbfile.h"
#include "storage/files/dbstate.h"
#include "support/keytext.h"
#include "support/qdrun.h"
#include "ui/messages/message.h"
#include "values/types.h"
#include "support/salese2e.h"
#include "support/test_session.h"

namespace {

using qdtest::ext_key;
using qdtest::RunOptions;
using qdtest::RunResult;

using namespace qdtest::keyname;
// "(all)" in a column menu: the item before the last.
const std::string kAll = kEnd + kLeft + kEnter;

// Main menu "change a database", the only database, definition menu item 2.
const std::string kToViews = "2" + kEnter + kEnter + "2" + kEnter;
const std::string kLeave = kEsc + kEsc + "4" + kEnter;

// CUSTORD: every column of CUSTOMER (the first table offered by its
// letter), then of ORDERS (the only table that links), then of PARTS;
// F2 on CUSTNO is refused (297, Enter clears it); Esc leaves the editor;
// condition CUSTNO > 100; Esc at the next connector ends.
const std::string kAddCustord = "1" + kEnter + "CUSTORD" + kEnter + "C" + kEnter + kAll + kEnter + kEnter +
                                kAll + kEnter + kEnter + kAll + kF2 + kEnter + kEsc + kEnter + ">" + kEnter +
                                "100" + kEnter + kEsc;

struct Def {
  std::string view, column, table;
  bool operator==(const Def&) const = default;
};
struct Cond {
  std::string view;
  int32_t connector;
  std::string column;
  int32_t op;
  std::string value;
};
struct Entry {
  bool found = false;
  int32_t rows = 0;
  int16_t row_len = 0, col_count = 0;
  std::string read_pw, modify_pw;
  std::vector<std::string> columns;
  std::vector<int> words, types, lengths;
};

class ViewsE2E : public qdtest::SalesE2E {
 protected:
  void SetUp() override {
    make_sales({{"PARTS", {{"PARTNO", values::kInteger}, {"DESCR", values::kText}}},
                {"ORDERS", {{"ORDNO", values::kInteger}, {"CUSTNO", values::kInteger}, {"PARTNO", values::kInteger}}},
                {"CUSTOMER", {{"CUSTNO", values::kInteger}, {"NAME", values::kText}}}});
  }

  // The item rows of the table menus a run showed, one for each change.
  static std::vector<std::string> table_menus(const RunResult& r) {
    std::vector<std::string> menus;
    for (const auto& s : r.screens) {
      int row = s.find_row(text(258));
      if (row == 0) continue;
      std::string items = s.rows[row];
      if (menus.empty() || menus.back() != items) menus.push_back(items);
    }
    return menus;
  }

  static int find(int keyword) {
    int t = 0;
    storage::ifind(&storage::RELTAB.name[1], storage::RELTAB.count, core::keyword(keyword), 8, t);
    return t;
  }

  // What is stored: the view tables' rows and the catalog entry of `view`.
  void stored(const char* view, std::vector<Def>& defs, std::vector<Cond>& conds, Entry& e) {
    defs.clear();
    conds.clear();
    e = Entry{};
    host::start_for_tests(dir_.path());
    ASSERT_EQ(storage::dbopen("SALES", 5), 0);
    std::vector<define::VwRow> rows;
    ASSERT_TRUE(define::vwread(find(119), rows));
    for (const auto& r : rows) {
      EXPECT_EQ(r.bytes, 24);
      defs.push_back({core::trimmed(r.text(0), 8), core::trimmed(r.text(8), 8), core::trimmed(r.text(16), 8)});
    }
    ASSERT_TRUE(define::vwread(find(120), rows));
    for (const auto& r : rows) {
      EXPECT_EQ(r.bytes, 64);
      conds.push_back({core::trimmed(r.text(0), 8), core::get32(r.b + 8), core::trimmed(r.text(12), 8),
                       core::get32(r.b + 20), core::trimmed(r.text(24), 40)});
    }
    EXPECT_EQ(storage::RELTAB.row_count[find(119)], static_cast<int32_t>(defs.size()));
    EXPECT_EQ(storage::RELTAB.row_count[find(120)], static_cast<int32_t>(conds.size()));
    const storage::RelTab& rt = storage::RELTAB;
    const storage::AttTab& at = storage::ATTTAB;
    for (int t = 1; t <= rt.count; ++t) {
      if (core::trimmed(rt.name[t], 8) != view) continue;
      e.found = true;
      e.rows = rt.row_count[t];
      e.row_len = rt.row_len[t];
      e.col_count = rt.col_count[t];
      e.read_pw = core::trimmed(rt.read_pw[t], 8);
      e.modify_pw = core::trimmed(rt.modify_pw[t], 8);
      EXPECT_EQ(rt.first_row[t], 0);
      EXPECT_EQ(rt.last_row[t], 0);
      for (int c = rt.first_col[t]; c < rt.first_col[t] + rt.col_count[t]; ++c) {
        e.columns.push_back(core::trimmed(at.name[c], 8));
        e.words.push_back(at.word_pos[c]);
        e.types.push_back(at.type[c]);
        e.lengths.push_back(at.length[c]);
        EXPECT_EQ(at.root[c], 0);
      }
    }
    storage::dbclos();
  }
};

const std::vector<Def> kCustordDefs = {
    {"CUSTORD", "CUSTNO", "CUSTOMER"}, {"CUSTORD", "CUSTNO", "ORDERS"}, {"CUSTORD", "NAME", "CUSTOMER"},
    {"CUSTORD", "ORDNO", "ORDERS"},    {"CUSTORD", "PARTNO", "ORDERS"}, {"CUSTORD", "PARTNO", "PARTS"},
    {"CUSTORD", "DESCR", "PARTS"}};

void expect_custord(const std::vector<Def>& defs, const std::vector<Cond>& conds, const Entry& e) {
  EXPECT_EQ(defs, kCustordDefs);
  ASSERT_EQ(conds.size(), 1u);
  EXPECT_EQ(conds[0].view, "CUSTORD");
  EXPECT_EQ(conds[0].connector, 0);
  EXPECT_EQ(conds[0].column, "CUSTNO");
  EXPECT_EQ(conds[0].op, 5);
  EXPECT_EQ(conds[0].value, "100");
  ASSERT_TRUE(e.found);
  EXPECT_EQ(e.rows, -1);
  EXPECT_EQ(e.col_count, 5);
  EXPECT_EQ(e.row_len, 26);  // 2 + 10 + 2 + 2 + 10 words
  EXPECT_EQ(e.columns, (std::vector<std::string>{"CUSTNO", "NAME", "ORDNO", "PARTNO", "DESCR"}));
  EXPECT_EQ(e.words, (std::vector<int>{1, 3, 13, 15, 17}));
  EXPECT_EQ(e.types, (std::vector<int>{1, 3, 1, 1, 3}));
  EXPECT_EQ(e.lengths, (std::vector<int>{1, 20, 1, 1, 20}));
}

TEST_F(ViewsE2E, AViewOverThreeTablesStoresItsColumnsTablesAndCondition) {
  RunResult r = run(kToViews + kAddCustord + kLeave);
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_TRUE(r.any_contains(text(293)));
  EXPECT_TRUE(r.any_contains(text(297)));
  // The first table menu offers all three tables; the one after CUSTOMER
  // only ORDERS (PARTS shares no column with the view yet); the next PARTS.
  std::vector<std::string> menus = table_menus(r);
  ASSERT_EQ(menus.size(), 3u);
  EXPECT_NE(menus[0].find("PARTS     ORDERS    CUSTOMER"), std::string::npos) << menus[0];
  EXPECT_NE(menus[1].find("ORDERS"), std::string::npos) << menus[1];
  EXPECT_EQ(menus[1].find("PARTS"), std::string::npos) << menus[1];
  EXPECT_EQ(menus[1].find("CUSTOMER"), std::string::npos) << menus[1];
  EXPECT_NE(menus[2].find("PARTS"), std::string::npos) << menus[2];
  std::vector<Def> defs;
  std::vector<Cond> conds;
  Entry e;
  stored("CUSTORD", defs, conds, e);
  expect_custord(defs, conds, e);
  EXPECT_EQ(e.read_pw, core::trimmed(core::keyword(53), 8));
  RunResult c = check();
  EXPECT_EQ(c.exit_status, 0) << c.stdout_text << c.stderr_text;
  RunOptions o;
  o.args = {"--schema", "SALES"};
  o.cwd = dir_.path();
  RunResult s = qdtest::run_qd(o);
  EXPECT_EQ(s.exit_status, 0);
  for (const char* line : {"  View CUSTORD over CUSTOMER, ORDERS, PARTS\n", "    CUSTNO from CUSTOMER, ORDERS\n",
                           "    NAME from CUSTOMER\n", "    PARTNO from ORDERS, PARTS\n", "    where CUSTNO > \"100\"\n"})
    EXPECT_NE(s.stdout_text.find(line), std::string::npos) << line << s.stdout_text;
}

// A table already in the view is offered again while it has columns the
// view has not taken (its column menu lists only those, as for any table);
// a table whose every column is taken is not offered.
TEST_F(ViewsE2E, ATableInTheViewIsOfferedAgainForItsOtherColumns) {
  // CV: CUSTNO of CUSTOMER (Enter on the first column, then Esc); Enter in
  // the grid asks for a table again: CUSTOMER (its letter), NAME (the only
  // column offered), Esc; Enter again: CUSTOMER is no more offered, Esc;
  // Esc leaves the editor, Esc ends the conditions.
  RunResult r = run(kToViews + "1" + kEnter + "CV" + kEnter + "C" + kEnter + kEnter + kEsc + kEnter + "C" + kEnter +
                    kEnter + kEsc + kEnter + kEsc + kEsc + kEsc + kLeave);
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_FALSE(r.any_contains(text(307)));
  std::vector<std::string> menus = table_menus(r);
  ASSERT_EQ(menus.size(), 3u);
  EXPECT_NE(menus[1].find("ORDERS"), std::string::npos) << menus[1];  // shares CUSTNO
  EXPECT_NE(menus[1].find("CUSTOMER"), std::string::npos) << menus[1];
  EXPECT_EQ(menus[1].find("PARTS"), std::string::npos) << menus[1];
  EXPECT_EQ(menus[2].find("CUSTOMER"), std::string::npos) << menus[2];
  std::vector<Def> defs;
  std::vector<Cond> conds;
  Entry e;
  stored("CV", defs, conds, e);
  EXPECT_EQ(defs, (std::vector<Def>{{"CV", "CUSTNO", "CUSTOMER"}, {"CV", "NAME", "CUSTOMER"}}));
  EXPECT_EQ(e.columns, (std::vector<std::string>{"CUSTNO", "NAME"}));
  RunResult c = check();
  EXPECT_EQ(c.exit_status, 0) << c.stdout_text << c.stderr_text;
}

TEST_F(ViewsE2E, ChangingWithEscKeepsTheViewAndItsPasswordsThenRemovingLeavesNothing) {
  ASSERT_EQ(run(kToViews + kAddCustord + kLeave).exit_status, 0);
  // Passwords given to the view are kept through a change.
  host::start_for_tests(dir_.path());
  ASSERT_EQ(storage::dbopen("SALES", 5), 0);
  for (int t = 1; t <= storage::RELTAB.count; ++t)
    if (core::trimmed(storage::RELTAB.name[t], 8) == "CUSTORD") {
      core::setfield(storage::RELTAB.read_pw[t], 8, "LOOK");
      core::setfield(storage::RELTAB.modify_pw[t], 8, "TOUCH");
    }
  storage::DBSTATE.changed = 1;
  storage::dbclos();
  // Change: the chooser, the name as it is, Esc in the grid, Esc in the
  // condition lines.
  RunResult r = run(kToViews + "2" + kEnter + kEnter + kEnter + kEsc + kEsc + kLeave);
  EXPECT_EQ(r.exit_status, 0);
  std::vector<Def> defs;
  std::vector<Cond> conds;
  Entry e;
  stored("CUSTORD", defs, conds, e);
  expect_custord(defs, conds, e);
  EXPECT_EQ(e.read_pw, "LOOK");
  EXPECT_EQ(e.modify_pw, "TOUCH");
  // The table the view uses cannot go while the view is there.
  host::start_for_tests(dir_.path());
  ASSERT_EQ(storage::dbopen("SALES", 5), 0);
  char orders[8];
  core::setfield(orders, 8, "ORDERS");
  EXPECT_EQ(storage::okremt(orders), 0);
  storage::dbclos();

  // Remove: the chooser, Enter confirms.
  r = run(kToViews + "3" + kEnter + kEnter + kEnter + kLeave);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_TRUE(r.any_contains("CUSTORD"));
  stored("CUSTORD", defs, conds, e);
  EXPECT_FALSE(e.found);
  EXPECT_TRUE(defs.empty());
  EXPECT_TRUE(conds.empty());
  host::start_for_tests(dir_.path());
  ASSERT_EQ(storage::dbopen("SALES", 5), 0);
  EXPECT_EQ(storage::okremt(orders), 1);
  EXPECT_EQ(storage::RELTAB.count, 5);  // three tables and the two view tables
  storage::dbclos();
  RunResult c = check();
  EXPECT_EQ(c.exit_status, 0) << c.stdout_text << c.stderr_text;
}

// The input ends inside the conditions of a second view (acts as
// Ctrl-Break): the first view is intact and the database sound.
TEST_F(ViewsE2E, ABreakInsideAViewLeavesTheStoredViewsSound) {
  RunResult r = run(kToViews + kAddCustord + "1" + kEnter + "HALF" + kEnter + "C" + kEnter + kAll +
                    kEsc + kEnter);
  EXPECT_EQ(r.exit_status, 2);
  std::vector<Def> defs;
  std::vector<Cond> conds;
  Entry e;
  stored("CUSTORD", defs, conds, e);
  expect_custord(defs, conds, e);
  stored("HALF", defs, conds, e);
  EXPECT_FALSE(e.found);
  RunResult c = check();
  EXPECT_EQ(c.exit_status, 0) << c.stdout_text << c.stderr_text;
}

// Ctrl-C typed in a real terminal in the conditions of a new view: the
// main menu comes back at once and the view being entered leaves nothing.
TEST_F(ViewsE2E, CtrlCInsideAViewUnderTmuxReturnsToTheMainMenu) {
  std::unique_ptr<qdtest::Tmux> tmux;
  ASSERT_NO_FATAL_FAILURE(tmux_definition_menu(tmux));
  qdtest::Tmux& t = *tmux;
  t.send_keys({"2", "Enter"});
  ASSERT_TRUE(t.wait_for(text(293))) << t.capture();
  t.send_keys({"1", "Enter"});
  ASSERT_TRUE(t.wait_for(text(299))) << t.capture();
  t.send_keys({"HALF", "Enter"});
  ASSERT_TRUE(t.wait_for(text(258))) << t.capture();
  t.send_keys({"C", "Enter"});
  ASSERT_TRUE(t.wait_for("Columns of CUSTOMER")) << t.capture();
  t.send_keys({"End", "Left", "Enter"});
  ASSERT_TRUE(t.wait_for(text(332))) << t.capture();
  t.send_keys({"Escape"});
  ASSERT_TRUE(t.wait_for(text(309))) << t.capture();  // the column menu of line 1
  t.send_keys({"C-c"});
  ASSERT_TRUE(t.wait_for(text(202))) << t.capture();
  t.send_keys({"Escape"});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  t.send_keys({"Enter"});
  ASSERT_TRUE(t.wait_for("AFTER-RUN rc=0")) << t.capture();
  std::vector<Def> defs;
  std::vector<Cond> conds;
  Entry e;
  stored("HALF", defs, conds, e);
  EXPECT_FALSE(e.found);
  EXPECT_TRUE(defs.empty());
  EXPECT_TRUE(conds.empty());
  RunResult c = check();
  EXPECT_EQ(c.exit_status, 0) << c.stdout_text;
}

}  // namespace

// From the definition menu: Tables, then the table chooser of `item`
// (2 change, 3 remove) at ORDERS.
const std::string kAtOrders2 = "1" + kEnter + "2" + kEnter + "O" + kEnter;
const std::string kAtOrders3 = "1" + kEnter + "3" + kEnter + "O" + kEnter;
// Tables menu Return, then Views.
const std::string kTablesToViews = "4" + kEnter + "2" + kEnter;

// A table a view uses cannot be removed (330) nor lose a column the view
// passes (329); a change of the table leaves the view naming the same
// tables; once the view is removed the table can go.
TEST_F(ViewsE2E, ATableAViewUsesStaysUntilTheViewIsRemoved) {
  // Views, add CUSTORD, Esc to the definition menu; remove ORDERS (refused,
  // any key, Esc at the chooser); change ORDERS: the name as it is, F2 on
  // ORDNO (refused, any key), Esc stores the change; the views, change
  // CUSTORD with Esc throughout.
  RunResult r = run(kToViews + kAddCustord + kEsc + kAtOrders3 + " " + kEsc + "2" + kEnter + "O" + kEnter + kEnter +
                    kF2 + " " + kEsc + kTablesToViews + "2" + kEnter + kEnter + kEnter + kEsc + kEsc + kLeave);
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_TRUE(r.any_contains(text(330)));
  EXPECT_TRUE(r.any_contains(text(329)));
  std::vector<Def> defs;
  std::vector<Cond> conds;
  Entry e;
  stored("CUSTORD", defs, conds, e);
  expect_custord(defs, conds, e);
  EXPECT_EQ(e.read_pw, core::trimmed(core::keyword(53), 8));
  EXPECT_EQ(e.modify_pw, core::trimmed(core::keyword(53), 8));
  stored("ORDERS", defs, conds, e);
  ASSERT_TRUE(e.found);
  EXPECT_EQ(e.columns, (std::vector<std::string>{"ORDNO", "CUSTNO", "PARTNO"}));
  RunResult c = check();
  EXPECT_EQ(c.exit_status, 0) << c.stdout_text << c.stderr_text;

  // Remove CUSTORD, then ORDERS (Enter confirms each).
  r = run(kToViews + "3" + kEnter + kEnter + kEnter + kEsc + kAtOrders3 + kEnter + kLeave);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_FALSE(r.any_contains(text(330)));
  stored("ORDERS", defs, conds, e);
  EXPECT_FALSE(e.found);
  EXPECT_TRUE(defs.empty());
  c = check();
  EXPECT_EQ(c.exit_status, 0) << c.stdout_text << c.stderr_text;
}

// A table a view uses renamed: the view's rows name it by its new name, the
// other rows and the condition stay as they were.
TEST_F(ViewsE2E, RenamingATableAViewUsesCarriesTheNewNameIntoTheView) {
  RunResult r = run(kToViews + kAddCustord + kEsc + kAtOrders2 + "PURCHASE" + kEnter + kEsc + kTablesToViews + kLeave);
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_status, 0);
  std::vector<Def> defs;
  std::vector<Cond> conds;
  Entry e;
  stored("PURCHASE", defs, conds, e);
  ASSERT_TRUE(e.found);
  stored("CUSTORD", defs, conds, e);
  std::vector<Def> want = kCustordDefs;
  for (Def& d : want)
    if (d.table == "ORDERS") d.table = "PURCHASE";
  EXPECT_EQ(defs, want);
  ASSERT_EQ(conds.size(), 1u);
  EXPECT_EQ(conds[0].column, "CUSTNO");
  EXPECT_EQ(e.rows, -1);
  EXPECT_EQ(e.columns, (std::vector<std::string>{"CUSTNO", "NAME", "ORDNO", "PARTNO", "DESCR"}));
  RunResult c = check();
  EXPECT_EQ(c.exit_status, 0) << c.stdout_text << c.stderr_text;
}

// The column grid shows fourteen columns a page: over sixteen columns the
// fifteenth starts the second page at the grid's first row, and the
// fourteenth is still on the first (grid rows 9 and 15, tables beneath).
TEST_F(ViewsE2E, TheColumnGridPagesAfterFourteenColumns) {
  host::start_for_tests(dir_.path());
  ASSERT_EQ(storage::dbopen("SALES", 5), 0);
  static const char* const kNames[] = {"C01", "C02", "C03", "C04", "C05", "C06", "C07", "C08",
                                       "C09", "C10", "C11", "C12", "C13", "C14", "C15", "C16"};
  std::vector<std::pair<const char*, int>> cols;
  for (const char* n : kNames) cols.push_back({n, values::kInteger});
  qdtest::add_catalog_table("WIDE", cols);
  storage::dbflsh(0);
  ASSERT_EQ(core::DBSTAT, 0);
  storage::dbclos();
  // WIDE links to no other table, so "every column" goes straight to the
  // grid; End, Left, Left, then Esc in the grid and at the conditions.
  RunResult r = run(kToViews + "1" + kEnter + "WIDEV" + kEnter + "W" + kEnter + kAll + kEnd + kLeft + kLeft + kEsc +
                    kEsc + kLeave);
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_status, 0);
  auto at_column = [&](int column) -> const qdtest::Snapshot* {
    for (const auto& s : r.screens)
      if (s.rows.size() == 25 && s.rows[24] == "View WIDEV, column " + std::to_string(column)) return &s;
    return nullptr;
  };
  struct Page {
    int column;
    std::string first_row, second_row;
  };
  const Page kPages[] = {
      {16, "  C15        C16", ""},
      {15, "  C15        C16", ""},
      {14, "  C01        C02        C03        C04        C05        C06        C07",
       "  C08        C09        C10        C11        C12        C13        C14"},
  };
  for (const Page& p : kPages) {
    const qdtest::Snapshot* s = at_column(p.column);
    ASSERT_NE(s, nullptr) << p.column;
    EXPECT_EQ(s->rows[8], p.first_row) << p.column;
    EXPECT_EQ(s->rows[9], p.first_row.size() > 20 ? "  WIDE       WIDE       WIDE       WIDE       WIDE       WIDE       WIDE"
                                                  : "  WIDE       WIDE")
        << p.column;
    EXPECT_EQ(s->rows[14], p.second_row) << p.column;
  }
  std::vector<Def> defs;
  std::vector<Cond> conds;
  Entry e;
  stored("WIDEV", defs, conds, e);
  ASSERT_TRUE(e.found);
  EXPECT_EQ(e.col_count, 16);
  EXPECT_EQ(defs.size(), 16u);
  RunResult c = check();
  EXPECT_EQ(c.exit_status, 0) << c.stdout_text << c.stderr_text;
}
