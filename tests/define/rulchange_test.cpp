// Changing, removing, choosing and loading rules; a rule change is never
// lost half-way.
#include "host/dos/faultdos.h"
#include "host/testing.h"
#include "rules_env.h"
#include "shell/companions/companion.h"
#include "storage/systables/systab.h"

namespace {

using namespace ruletest;
using define::RULST;
using define::RULWRK;
using storage::RELTAB;

const std::string kLeft = ext(75), kRight = ext(77);

class RuleChange : public RulesTest {
 protected:
  // Fails `times` DOS writes in a row at each point of a rule change.
  void failing_writes(int times);
  void SetUp() override {
    RulesTest::SetUp();
    define::rultab();
    ASSERT_NE(RULST.rulesTableNo, 0);
  }
  // Writes a rule straight into the rules table: lines of (column, table,
  // operator code, value); a blank table is an every-table line.
  static void put_rule(int32_t number, const std::string& message,
                       const std::vector<std::tuple<std::string, std::string, int, std::string>>& lines) {
    define::clear_rulework();
    core::setfield(RULWRK.message, 40, message.c_str());
    int i = 0;
    for (const auto& [col, table, op, value] : lines) {
      define::RuleLine& l = RULWRK.line[i];
      if (i > 0) ui::msgtxt(l.connector, 39, 8);
      core::setfield(l.column, 8, col.c_str());
      if (table.empty()) {
        define::every_word(l.table);
        RULST.every[i] = 1;
      } else {
        core::setfield(l.table, 8, table.c_str());
      }
      define::putboo(op, l.op);
      core::setfield(l.value, 40, value.c_str());
      ++i;
    }
    RULST.lineCount = static_cast<int16_t>(i);
    RULST.ruleNo = number;
    ASSERT_EQ(define::wrrule(0), 0);
    if (number > RULST.highestRuleNo) RULST.highestRuleNo = number;
  }
  static std::vector<Stored> rule_rows(int32_t number) {
    std::vector<Stored> out;
    for (const Stored& s : rows())
      if (s.row.number == number) out.push_back(s);
    return out;
  }
  // --check on the database as it is on disk (the database is closed).
  static int check_status() { return companion_on_disk("check").status; }
  int count() const { return RELTAB.row_count[RULST.rulesTableNo]; }
  bool counts_agree() const { return count() == chain_count(RULST.rulesTableNo); }
};

TEST_F(RuleChange, InsertALineAndKeepTheNumber) {
  put_rule(1, "Need number", {{"CUSTNO", "CUSTOMER", 5, "0"}});
  put_rule(2, "Named", {{"NAME", "CUSTOMER", 1, ""}});
  // Change rule 2 (CUSTOMER, the second rule): message kept, F1 on line 1
  // opens a new line 1 (CUSTNO >= 7); the old line, now line 2, is asked for
  // its connector (OR); Esc writes the rule.
  std::string k = "2" + kEnter + kEnter + kDown + kEnter + kEnter + kF1 + kEnter + ">" + ">" +
                  kEnter + "7" + kEnter + kRight + kEnter + kEsc + kEsc;
  ASSERT_TRUE(run(k, define::dorule));
  auto r = rule_rows(2);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].column(), "CUSTNO");
  EXPECT_EQ(r[0].row.op, 6);
  EXPECT_EQ(r[0].row.connector, 0);
  EXPECT_EQ(r[0].value(), "7");
  EXPECT_EQ(r[1].column(), "NAME");
  EXPECT_EQ(r[1].row.connector, 1);  // OR
  EXPECT_EQ(r[1].row.op, 1);
  EXPECT_EQ(r[2].row.connector, -1);
  EXPECT_EQ(r[2].value(), "Named");
  EXPECT_EQ(rule_rows(1).size(), 2u);
  EXPECT_EQ(count(), 5);
  EXPECT_TRUE(counts_agree());
}

// A rule of ten lines is full: F1 beeps and opens nothing, and Down stops
// at line 10 with a beep (there is no empty line after it).
TEST_F(RuleChange, AFullRuleBeepsAtF1AndAtDownOnLineTen) {
  std::vector<std::tuple<std::string, std::string, int, std::string>> lines;
  for (int i = 0; i < 10; ++i) lines.emplace_back(i % 2 ? "NAME" : "CUSTNO", "CUSTOMER", i % 2 ? 1 : 5, i % 2 ? "" : "0");
  put_rule(1, "Full", lines);
  const auto before = rule_rows(1);
  ASSERT_EQ(before.size(), 11u);
  // Change, CUSTOMER, rule 1, message kept; then on the lines: F1 (beep),
  // Down nine times to line 10 (no beep), Down once more (beep), Esc.
  std::string down9;
  for (int i = 0; i < 9; ++i) down9 += kDown;
  const int beeps = host::beep_count();
  ASSERT_TRUE(run("2" + kEnter + kEnter + kEnter + kEnter + kF1 + down9 + kDown + kEsc + kEsc, define::dorule));
  EXPECT_EQ(host::beep_count() - beeps, 2);
  const auto after = rule_rows(1);
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].column(), before[i].column()) << i;
    EXPECT_EQ(after[i].row.op, before[i].row.op) << i;
    EXPECT_EQ(after[i].row.connector, before[i].row.connector) << i;
  }
}

TEST_F(RuleChange, RemoveDeletesEveryRowOfTheRuleWhereverItIs) {
  put_rule(1, "One", {{"CUSTNO", "CUSTOMER", 5, "0"}});
  put_rule(2, "Two", {{"NAME", "CUSTOMER", 1, ""}});
  put_rule(3, "Three", {{"CUSTNO", "", 3, "1"}});
  // Rule 1's rows written again after rules 2 and 3 (a change moves them).
  RULST.ruleNo = 1;
  ASSERT_EQ(define::ldrule(), 0);
  define::rlsave();
  ASSERT_EQ(rows().back().row.number, 1);
  // Remove rule 1: CUSTOMER, its first rule, yes.
  ASSERT_TRUE(run("3" + kEnter + kEnter + kEnter + kLeft + kEnter + kEsc, define::dorule));
  EXPECT_TRUE(rule_rows(1).empty());
  EXPECT_EQ(rule_rows(2).size(), 2u);
  EXPECT_EQ(rule_rows(3).size(), 3u);
  EXPECT_EQ(count(), 5);
  EXPECT_TRUE(counts_agree());
  // No (the default) keeps the rule.
  ASSERT_TRUE(run("3" + kEnter + kEnter + kEnter + kEnter + kEsc, define::dorule));
  EXPECT_EQ(rule_rows(2).size(), 2u);
}

// The rule chooser opens on a cleared screen: no item of the rules menu
// is left showing below its smaller boxes.
TEST_F(RuleChange, TheRuleChooserStandsOnAClearScreen) {
  put_rule(1, "One", {{"CUSTNO", "CUSTOMER", 5, "0"}});
  messages();
  ASSERT_TRUE(run("3" + kEnter + kEsc + kEsc, define::dorule));
  auto text_of = [](int number) {
    std::string t = ui::lmsyn(number);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
  };
  const std::string title = text_of(258), item = text_of(273);
  ASSERT_FALSE(title.empty());
  ASSERT_FALSE(item.empty());
  int choosers = 0;
  for (const auto& shot : qdtest::parse_screen_log(qdtest::read_file(logdir_.file("screen.log")))) {
    bool chooser = false, menu_left = false;
    for (const auto& r : shot.rows) {
      chooser = chooser || r.find(title) != std::string::npos;
      menu_left = menu_left || r.find(item) != std::string::npos;
    }
    if (!chooser) continue;
    ++choosers;
    EXPECT_FALSE(menu_left);
  }
  EXPECT_GE(choosers, 1);
}

// The removal question names the rule chosen, since the chooser is gone
// from the screen by then; "no" (the default) keeps it.
TEST_F(RuleChange, TheRemovalQuestionNamesTheRule) {
  put_rule(7, "Seven", {{"CUSTNO", "CUSTOMER", 5, "0"}});
  messages();
  ASSERT_TRUE(run("3" + kEnter + kEnter + kEnter + kEnter + kEsc, define::dorule));
  std::string prefix = ui::lmsyn(275);
  prefix = prefix.substr(0, prefix.find('\\'));
  ASSERT_FALSE(prefix.empty());
  bool named = false;
  for (const auto& shot : qdtest::parse_screen_log(qdtest::read_file(logdir_.file("screen.log"))))
    named = named || shot.contains(prefix + "7");
  EXPECT_TRUE(named);
  EXPECT_EQ(rule_rows(7).size(), 2u);
}

// Removing line 1 makes line 2 the first: it is stored with connector 0,
// and the line after it keeps its own.
TEST_F(RuleChange, TheNewFirstLineJoinsNothing) {
  put_rule(1, "Three", {{"CUSTNO", "CUSTOMER", 5, "0"}, {"NAME", "CUSTOMER", 1, ""}, {"CUSTNO", "CUSTOMER", 7, "9"}});
  // Line 3 is stored again with the second connector word (OR).
  RULST.ruleNo = 1;
  ASSERT_EQ(define::ldrule(), 0);
  ui::msgtxt(RULWRK.line[2].connector, 40, 8);
  define::rlsave();
  ASSERT_TRUE(run("2" + kEnter + kEnter + kEnter + kEnter + kF2 + kEsc + kEsc, define::dorule));
  auto r = rule_rows(1);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].column(), "NAME");
  EXPECT_EQ(r[0].row.connector, 0);
  EXPECT_EQ(r[1].row.connector, 1);
  EXPECT_TRUE(counts_agree());
}

// Down past the last line reaches an empty line, where Enter adds a new
// last line; F1 with no lines left starts line 1 again.
TEST_F(RuleChange, LinesAreAddedAfterTheLastAndIntoAnEmptyRule) {
  put_rule(1, "Grow", {{"CUSTNO", "CUSTOMER", 5, "0"}});
  ASSERT_TRUE(run("2" + kEnter + kEnter + kEnter + kEnter + kDown + kEnter + kEnter + "N" + kEnter + "E" +
                      kEnter + kEsc + kEsc,
                  define::dorule));
  auto r = rule_rows(1);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[1].column(), "NAME");
  EXPECT_EQ(r[1].row.connector, 0);  // AND, the first word
  EXPECT_EQ(r[1].row.op, 1);
  // Both lines removed, then F1 opens line 1: the rule keeps that line.
  ASSERT_TRUE(run("2" + kEnter + kEnter + kEnter + kEnter + kF2 + kF2 + kF1 + kEnter + "E" + kEnter + kEsc + kEsc,
                  define::dorule));
  r = rule_rows(1);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].column(), "CUSTNO");
  EXPECT_EQ(r[0].row.op, 1);
  EXPECT_TRUE(counts_agree());
}

TEST_F(RuleChange, RemovingEveryLineGives280AndKeepsTheRule) {
  put_rule(1, "One", {{"CUSTNO", "CUSTOMER", 5, "0"}});
  std::vector<Stored> before = rows();
  // F2 removes the only line, Esc ends: 280 (a key), the rule stays.
  ASSERT_TRUE(run("2" + kEnter + kEnter + kEnter + kEnter + kF2 + kEsc + kEnter + kEsc,
                  define::dorule));
  EXPECT_TRUE(shown(280));
  auto after = rows();
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].address, before[i].address);
  EXPECT_TRUE(counts_agree());
}

TEST_F(RuleChange, EveryTableLinesStayEveryTableWhenRewritten) {
  put_rule(1, "No zero", {{"CUSTNO", "", 5, "0"}});
  RULST.ruleNo = 1;
  ASSERT_EQ(define::ldrule(), 0);
  EXPECT_EQ(RULST.allTables, 1);
  EXPECT_EQ(RULST.every[0], 1);
  // Its line shows the every-table word where a table's name stands.
  char word[8];
  define::every_word(word);
  EXPECT_EQ(std::string(define::RULWRK.line[0].table, 8), std::string(word, 8));
  define::rlsave();
  auto r = rule_rows(1);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].table(), "");
  EXPECT_EQ(r[1].table(), "CUSTOMER");
  EXPECT_EQ(r[2].table(), "ORDERS");
}

// A table whose name is the every-table word is still a table of its own.
TEST_F(RuleChange, ATableNamedLikeTheEveryTableWordIsStoredByName) {
  char word[8];
  define::every_word(word);
  add_table(core::trimmed(word, 8), {{"CUSTNO", values::kInteger, 1}});
  put_rule(1, "Own", {{"CUSTNO", core::trimmed(word, 8), 5, "0"}});
  auto r = rule_rows(1);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].table(), core::trimmed(word, 8));
  EXPECT_EQ(r[1].table(), core::trimmed(word, 8));
}

// The rule number chosen is looked for from the first row, whatever an
// earlier rule left in firstRow.
TEST_F(RuleChange, ChoosingARuleSearchesFromTheFirstRow) {
  put_rule(1, "One", {{"CUSTNO", "CUSTOMER", 5, "0"}});
  put_rule(2, "Two", {{"NAME", "CUSTOMER", 1, ""}});
  RULST.firstRow = rows().back().address;  // past rule 1
  ASSERT_TRUE(run(kEnter + kEnter + kLeft + kEnter, define::rmrule));
  EXPECT_TRUE(rule_rows(1).empty());
  RULST.firstRow = rows().back().address;
  messages();
  ASSERT_TRUE(run(kEnter + kEnter + kEnter + kEsc, define::edrule));
  EXPECT_FALSE(shown(276));
  EXPECT_EQ(rule_rows(2).size(), 2u);
}

TEST_F(RuleChange, LoadCasesAndTheTenLineCap) {
  // Rows put straight into the table: 12 line rows and a message row;
  // line rows without a message row.
  auto add_row = [](int32_t number, int32_t connector, const char* column, int32_t op,
                    const char* value) {
    define::RuleRow r = define::blank_rulrow();
    r.number = number;
    r.connector = connector;
    core::setfield(r.column, 8, column);
    core::setfield(r.table, 8, "CUSTOMER");
    r.op = op;
    core::setfield(r.value, 40, value);
    uint8_t b[define::kRuleRowBytes];
    define::encode_rulrow(r, b);
    int16_t w[define::kRuleRowWords];
    std::memcpy(w, b, sizeof w);
    ASSERT_EQ(storage::sysadd(1, RULST.rulesTableNo, w, define::kRuleRowWords), 0);
  };
  for (int i = 0; i < 12; ++i) add_row(5, i == 0 ? 0 : 1, "CUSTNO", 5, std::to_string(i).c_str());
  add_row(5, -1, "", -1, "Twelve");
  add_row(6, 0, "CUSTNO", 10, "");
  add_row(6, 2, "NAME", 1, "");
  add_row(7, 0, "CUSTNO", 1, "");
  add_row(8, -1, "", -1, "Later");
  keys(std::string(5, '\r'));

  RULST.ruleNo = 5;
  ASSERT_EQ(define::ldrule(), 0);
  EXPECT_EQ(RULST.lineCount, 10);
  EXPECT_EQ(core::trimmed(RULWRK.line[9].value, 40), "9");
  EXPECT_EQ(core::trimmed(RULWRK.message, 40), "Twelve");
  EXPECT_EQ(core::trimmed(RULWRK.line[1].connector, 8), "OR");

  struct Case {
    int32_t number;
    int message;
  } cases[] = {{6, 277}, {7, 277}, {9, 276}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.number);
    messages();
    RULST.ruleNo = k.number;
    RULST.firstRow = 0;
    EXPECT_NE(define::ldrule(), 0);
    EXPECT_EQ(RULST.lineCount, 0);
    EXPECT_TRUE(shown(k.message));
  }
}

// The pattern operator (no menu entry) survives a change.
TEST_F(RuleChange, ThePatternOperatorIsKeptOnARewrite) {
  put_rule(1, "Pattern", {{"NAME", "CUSTOMER", 10, "A*"}});
  RULST.ruleNo = 1;
  ASSERT_EQ(define::ldrule(), 0);
  define::rlsave();
  auto r = rule_rows(1);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].row.op, 10);
}

TEST_F(RuleChange, NoRulesGives259) {
  ASSERT_TRUE(run(kEnter, define::gtrule));
  EXPECT_TRUE(shown(259));
  EXPECT_EQ(RULST.ruleNo, 0);
}

TEST_F(RuleChange, MoreThanTwentyRulesForATableAreCut) {
  for (int n = 1; n <= 21; ++n) put_rule(n, "R" + std::to_string(n), {{"CUSTNO", "CUSTOMER", 1, ""}});
  // The 265 notice waits for a key; End then picks the twentieth rule.
  ASSERT_TRUE(run(kEnter + kEnter + kEnd + kEnter, define::gtrule));
  EXPECT_TRUE(shown(265));
  EXPECT_EQ(RULST.ruleNo, 20);
}

// No pool block left for the row: 278, nothing written.
TEST_F(RuleChange, NoWorkBlockGives278) {
  put_rule(1, "One", {{"CUSTNO", "CUSTOMER", 5, "0"}});
  std::vector<int> taken = qdtest::take_free_blocks(42);
  keys(std::string(3, '\r'));
  RULST.ruleNo = 1;
  ASSERT_EQ(define::ldrule(), 0);
  messages();
  auto before = rows();
  define::rlsave();
  EXPECT_TRUE(shown(278));
  EXPECT_EQ(rows().size(), before.size());
  for (int b : taken) core::blkclr(b);
}

void RuleChange::failing_writes(int times) {
  auto fresh = [this]() {
    storage::dbclos();
    host::flush_files();
    for (const char* f : {"SALES1.QDF", "SALES2.QDF", "SALES3.QDF"})
      std::remove(host::host_path(f).c_str());
    storage::reset_catalog();
    ASSERT_EQ(storage::dbmake("SALES", 5), 0);
    add_table("CUSTOMER", {{"CUSTNO", values::kInteger, 1}, {"NAME", values::kText, 20}});
    add_table("ORDERS", {{"ORDERNO", values::kInteger, 1}, {"CUSTNO", values::kInteger, 1},
                         {"AMOUNT", values::kCurrency, 1}});
    // The new rule names CUSTNO in every table: 32 message rows.
    for (int i = 1; i <= 30; ++i) add_table("T" + std::to_string(i), {{"CUSTNO", values::kInteger, 1}});
    RULST = define::RuleState{};
    define::rultab();
    // Enough rows that the rule's rows cross the row-file windows.
    for (int n = 1; n <= 60; ++n) put_rule(n, "Filler", {{"CUSTNO", "", 5, "0"}});
    put_rule(61, "Old", {{"CUSTNO", "CUSTOMER", 5, "0"}});
    storage::dbflsh(0);
    ASSERT_EQ(core::DBSTAT, 0);
  };
  int injected = 0, kept_old = 0;
  for (int k = 0; k < 400; ++k) {
    SCOPED_TRACE(k);
    fresh();
    host::FaultDos dos(host::real_dos());
    host::set_dos(&dos);
    dos.fail(host::DosCall::Write, 29, k, times);
    keys(std::string(10, '\r'));
    RULST.ruleNo = 61;
    ASSERT_EQ(define::ldrule(), 0);
    for (int i = 0; i < 8; ++i) {
      define::RuleLine& l = RULWRK.line[i + 1];
      ui::msgtxt(l.connector, 40, 8);
      core::setfield(l.column, 8, "NAME");
      core::setfield(l.table, 8, "CUSTOMER");
      define::putboo(1, l.op);
    }
    RULST.lineCount = 9;
    define::every_word(RULWRK.line[0].table);
    RULST.every[0] = 1;
    core::setfield(RULWRK.message, 40, "New");
    define::rlsave();
    const bool failed = dos.calls(host::DosCall::Write) > k;
    host::set_dos(nullptr);
    host::flush_files();
    storage::dbflsh(0);
    storage::dbclos();
    ASSERT_EQ(storage::dbopen("SALES", 5), 0);
    RULST = define::RuleState{};
    messages();
    define::rultab();
    EXPECT_TRUE(messages().empty());
    ASSERT_NE(RULST.rulesTableNo, 0);
    EXPECT_TRUE(counts_agree());
    auto r = rule_rows(61);
    if (r.size() == 2u) {
      EXPECT_EQ(r[1].value(), "Old");
      ++kept_old;
    } else {
      ASSERT_EQ(r.size(), 9u + 32u);
      EXPECT_EQ(r[9].value(), "New");
      EXPECT_EQ(r.back().value(), "New");
    }
    EXPECT_EQ(rule_rows(60).size(), 33u);  // a line and 32 message rows
    EXPECT_EQ(check_status(), 0);
    load_sysfiles();
    if (!failed) break;
    ++injected;
  }
  EXPECT_GT(injected, 0);
  EXPECT_GT(kept_old, 0);
}

// A write that fails at any point of writing the changed rule: afterwards
// the rule is either its old self or the new one, never a mixture, and the
// row count matches the chain, also after the database is opened again.
TEST_F(RuleChange, AFailingWriteAtEachPointKeepsTheRuleWhole) {
  failing_writes(1);
}

// Two failing writes in a row (the retried deletion of the old rows fails
// again): the rule is still its old or its new self, never both at once,
// and the check finds nothing.
TEST_F(RuleChange, TwoFailingWritesInARowLoseNothing) { failing_writes(2); }

// The rule chooser lists each rule by number with its message beside it.
TEST_F(RuleChange, TheRuleChooserShowsEachRulesMessage) {
  put_rule(2, "Second rule", {{"NAME", "CUSTOMER", 1, ""}});
  put_rule(1, "First rule", {{"CUSTNO", "CUSTOMER", 5, "0"}});
  new_screens();
  // The table, then Esc on the rule chooser and on the table menu.
  ASSERT_TRUE(run(kEnter + kEsc + kEsc, define::edrule));
  bool listed = false;
  for (const auto& s : new_screens()) {
    const int first = s.find_row("First rule"), second = s.find_row("Second rule");
    if (first == 0 || second == 0) continue;
    listed = true;
    EXPECT_EQ(second, first + 1);
    EXPECT_NE(s.rows[first - 1].find("1"), std::string::npos);
    EXPECT_LT(s.rows[first - 1].find("1"), s.rows[first - 1].find("First rule"));
  }
  EXPECT_TRUE(listed);
}

}  // namespace
