// Rules through the headless program: the rules menu of a database with two
// tables, the screens, and the rows left in the rules table read back
// through the row store; an interrupted rule leaves the database sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "core/dbstat.h"
#include "core/shared.h"
#include "core/pool.h"
#include "core/text.h"
#include "define/rules/rules.h"
#include "define/rules/rulrow.h"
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

// Main menu "change a database", the only database, definition menu item 4.
const std::string kToRules = "2" + kEnter + kEnter + "4" + kEnter;
// Out of the rules menu, the definition menu, and the program.
const std::string kLeave = kEsc + kEsc + "4" + kEnter;

struct Row {
  int32_t number, connector, op;
  std::string column, table, value;
};

class RulesE2E : public qdtest::SalesE2E {
 protected:
  void SetUp() override {
    make_sales({{"CUSTOMER", {{"CUSTNO", values::kInteger}, {"NAME", values::kText}}},
                {"ORDERS", {{"ORDERNO", values::kInteger}, {"CUSTNO", values::kInteger}}}});
  }

  // The rules table's rows as stored, read back through the row store;
  // `count` gets the table's row count from the catalog.
  std::vector<Row> stored(int& count, int& row_len) {
    std::vector<Row> out;
    count = -1;
    row_len = 0;
    host::start_for_tests(dir_.path());
    if (storage::dbopen("SALES", 5) != 0) return out;
    int t = 0;
    storage::ifind(&storage::RELTAB.name[1], storage::RELTAB.count, core::keyword(55), 8, t);
    if (t != 0) {
      count = storage::RELTAB.row_count[t];
      row_len = storage::RELTAB.row_len[t];
      define::RULST.rulesTableNo = static_cast<int16_t>(t);
      define::RuleWalk w;
      define::rlwalk(w, 0);
      int32_t address = 0;
      int position = 0;
      define::RuleRow r;
      while (define::rlnext(w, address, position, r))
        out.push_back({r.number, r.connector, r.op, core::trimmed(r.column, 8),
                       core::trimmed(r.table, 8), core::trimmed(r.value, 40)});
    }
    storage::dbclos();
    return out;
  }
};

// A new rule: message, table, then lines; Esc at the next connector ends.
std::string add(const std::string& message, const std::string& table_keys, const std::string& lines) {
  return "1" + kEnter + message + kEnter + table_keys + kEnter + lines + kEsc;
}

TEST_F(RulesE2E, FirstRuleCreatesTheTableAndTwoRows) {
  RunResult r = run(kToRules + add("Need number", "", kEnter + ">" + kEnter + "0" + kEnter) + kLeave);
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_TRUE(r.any_contains(text(270)));  // the rules menu
  EXPECT_TRUE(r.any_contains(text(281)));  // the rule screen
  int count = 0, row_len = 0;
  auto rows = stored(count, row_len);
  EXPECT_EQ(row_len, 42);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].number, 1);
  EXPECT_EQ(rows[0].connector, 0);
  EXPECT_EQ(rows[0].column, "CUSTNO");
  EXPECT_EQ(rows[0].table, "CUSTOMER");
  EXPECT_EQ(rows[0].op, 5);
  EXPECT_EQ(rows[0].value, "0");
  EXPECT_EQ(rows[1].connector, -1);
  EXPECT_EQ(rows[1].column, "");
  EXPECT_EQ(rows[1].table, "CUSTOMER");
  EXPECT_EQ(rows[1].op, -1);
  EXPECT_EQ(rows[1].value, "Need number");
  EXPECT_EQ(count, 2);
  EXPECT_EQ(check().exit_status, 0);
}

TEST_F(RulesE2E, ALetterValueForAnIntegerColumnGivesMessage50) {
  // "abc", message 50 (Enter clears it), the field again: three backspaces
  // and 12.
  RunResult r = run(kToRules +
                    add("Positive", "", kEnter + ">" + kEnter + "abc" + kEnter + kEnter + "\b\b\b12" + kEnter) +
                    kLeave);
  EXPECT_EQ(r.exit_status, 0);
  char slot0[8], slot1[8];
  core::setfield(slot0, 8, core::TYPNAM[0], 8);
  core::setfield(slot1, 8, "CUSTNO");
  ui::msgvar_text(0, slot0, core::lenb(slot0, 8), 50);
  ui::msgvar_text(1, slot1, 6, 50);
  EXPECT_TRUE(r.any_contains(text(50))) << text(50);
  int count = 0, row_len = 0;
  auto rows = stored(count, row_len);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].value, "12");
}

TEST_F(RulesE2E, ChangeAndRemoveKeepTheRowCountRight) {
  std::string k = kToRules + add("One", "", kEnter + ">" + kEnter + "0" + kEnter) +
                  add("Two", "", "N" + kEnter + "E" + kEnter);
  // Change rule 2 (CUSTOMER, second rule): message as it is, F1 opens a new
  // line 1 (CUSTNO >= 7), the old line asks for its connector (OR), Esc.
  k += "2" + kEnter + kEnter + kDown + kEnter + kEnter + kF1 + kEnter + ">>" + kEnter + "7" + kEnter + kRight +
       kEnter + kEsc;
  // Remove rule 1: yes.
  k += "3" + kEnter + kEnter + kEnter + kLeft + kEnter;
  RunResult r = run(k + kLeave);
  EXPECT_EQ(r.exit_status, 0);
  int count = 0, row_len = 0;
  auto rows = stored(count, row_len);
  ASSERT_EQ(rows.size(), 3u);
  for (const Row& x : rows) EXPECT_EQ(x.number, 2);
  EXPECT_EQ(rows[0].column, "CUSTNO");
  EXPECT_EQ(rows[0].op, 6);
  EXPECT_EQ(rows[1].column, "NAME");
  EXPECT_EQ(rows[1].connector, 1);
  EXPECT_EQ(rows[2].value, "Two");
  EXPECT_EQ(count, 3);
  EXPECT_EQ(check().exit_status, 0);

  // Removing every line of rule 2: 280, the rule stays.
  r = run(kToRules + "2" + kEnter + kEnter + kEnter + kEnter + kF2 + kF2 + kEsc + kEnter + kLeave);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_TRUE(r.any_contains(text(280)));
  rows = stored(count, row_len);
  EXPECT_EQ(rows.size(), 3u);
  EXPECT_EQ(count, 3);
}

TEST_F(RulesE2E, EveryTableRuleHasAMessageRowPerTable) {
  RunResult r = run(kToRules + add("No zero", kEnd, kEnter + ">" + kEnter + "0" + kEnter) + kLeave);
  EXPECT_EQ(r.exit_status, 0);
  int count = 0, row_len = 0;
  auto rows = stored(count, row_len);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].column, "CUSTNO");
  EXPECT_EQ(rows[0].table, "");
  EXPECT_EQ(rows[1].table, "CUSTOMER");
  EXPECT_EQ(rows[2].table, "ORDERS");
  EXPECT_EQ(rows[2].connector, -1);
  EXPECT_EQ(count, 3);
  RunResult c = check();
  EXPECT_EQ(c.exit_status, 0) << c.stdout_text;
}

// The input ends inside a rule (after its first line, in the connector
// menu of the second), which acts as Ctrl-Break: what is stored is sound.
// Renaming a table and one of its columns carries both names into the
// rules in the same change: a rule for the table follows them, a rule for
// every table keeps a column another table still has, and every message
// row names the table by its new name.  The database checks clean and the
// rule is found under the table's new name.
TEST_F(RulesE2E, ATableAndColumnRenameIsCarriedIntoTheRules) {
  // Rule 1 for CUSTOMER: CUSTNO > 0; rule 2 for every table: CUSTNO > 0.
  RunResult r = run(kToRules + add("Need number", "", kEnter + ">" + kEnter + "0" + kEnter) +
                    add("No zero", kEnd, kEnter + ">" + kEnter + "0" + kEnter) + kLeave);
  ASSERT_EQ(r.exit_status, 0);
  // Change CUSTOMER: CLIENTS1 over its name, CLNTNO over CUSTNO (its type
  // and index as they were), Esc writes it.
  r = run("2" + kEnter + kEnter + "1" + kEnter + "2" + kEnter + "C" + kEnter + "CLIENTS1" + kEnter + "CLNTNO" +
          kEnter + kEnter + kEnter + kEsc + kLeave);
  ASSERT_EQ(r.exit_status, 0);
  int count = 0, row_len = 0;
  auto rows = stored(count, row_len);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].number, 1);
  EXPECT_EQ(rows[0].column, "CLNTNO");
  EXPECT_EQ(rows[0].table, "CLIENTS1");
  EXPECT_EQ(rows[1].table, "CLIENTS1");  // its message row
  EXPECT_EQ(rows[1].value, "Need number");
  EXPECT_EQ(rows[2].number, 2);
  EXPECT_EQ(rows[2].column, "CUSTNO");  // ORDERS has it still
  EXPECT_EQ(rows[2].table, "");
  std::vector<std::string> tables = {rows[3].table, rows[4].table};
  std::sort(tables.begin(), tables.end());
  EXPECT_EQ(tables, (std::vector<std::string>{"CLIENTS1", "ORDERS"}));
  EXPECT_EQ(count, 5);
  RunResult c = check();
  EXPECT_EQ(c.exit_status, 0) << c.stdout_text;

  // The rule is reached from the rules menu under the new name: change a
  // rule, CLIENTS1 (the first table), its rule.
  r = run(kToRules + "2" + kEnter + kEnter + kEnter + kEsc + kLeave);
  EXPECT_TRUE(r.any_contains("Need number"));
  EXPECT_TRUE(r.any_contains("CLNTNO"));
}

TEST_F(RulesE2E, ABreakInsideARuleLeavesTheDatabaseSound) {
  std::string k = kToRules + add("One", "", kEnter + ">" + kEnter + "0" + kEnter);
  k += "1" + kEnter + "Half" + kEnter + kEnter + kEnter + ">" + kEnter + "5" + kEnter;
  RunResult r = run(k);
  EXPECT_EQ(r.exit_status, 2);
  int count = 0, row_len = 0;
  auto rows = stored(count, row_len);
  EXPECT_EQ(rows.size(), 2u);
  EXPECT_EQ(count, 2);
  RunResult c = check();
  EXPECT_EQ(c.exit_status, 0) << c.stdout_text;
}

// Ctrl-C typed in a real terminal inside a rule: the main menu comes back
// at once, and the rule being entered leaves nothing behind.
TEST_F(RulesE2E, CtrlCInsideARuleUnderTmuxReturnsToTheMainMenu) {
  std::unique_ptr<qdtest::Tmux> tmux;
  ASSERT_NO_FATAL_FAILURE(tmux_definition_menu(tmux));
  qdtest::Tmux& t = *tmux;
  t.send_keys({"4", "Enter"});
  ASSERT_TRUE(t.wait_for(text(270))) << t.capture();
  t.send_keys({"1", "Enter"});
  ASSERT_TRUE(t.wait_for(text(274))) << t.capture();
  t.send_keys({"Half", "Enter", "Enter", "Enter", ">", "Enter", "5", "Enter"});
  ASSERT_TRUE(t.wait_for(text(60))) << t.capture();  // the connector menu of line 2
  t.send_keys({"C-c"});
  ASSERT_TRUE(t.wait_for(text(202))) << t.capture();
  EXPECT_TRUE(t.capture().find(text(206)) != std::string::npos) << t.capture();
  t.send_keys({"Escape"});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  t.send_keys({"Enter"});
  ASSERT_TRUE(t.wait_for("AFTER-RUN rc=0")) << t.capture();
  int count = 0, row_len = 0;
  auto rows = stored(count, row_len);
  EXPECT_TRUE(rows.empty());
  EXPECT_EQ(count, 0);
  RunResult c = check();
  EXPECT_EQ(c.exit_status, 0) << c.stdout_text;
}

}  // namespace
