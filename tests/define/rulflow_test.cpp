// The rules screens driven with keys: adding, changing and removing rules,
// and the rows they leave in the rules table.
#include "rules_env.h"

namespace {

using namespace ruletest;
using define::RULST;
using storage::RELTAB;

class RuleFlow : public RulesTest {
 protected:
  // Keys of a new rule from the rules menu: message, table (Enter takes
  // the highlighted first entry, End the every-table word), then lines.
  static std::string add(const std::string& message, const std::string& table_keys,
                         const std::string& lines) {
    return "1" + kEnter + message + kEnter + table_keys + kEnter + lines;
  }
  // One line: column keys, operator keys, then the value (if any).
  static std::string line(const std::string& column, const std::string& op,
                          const std::string& value = "") {
    std::string k = column + kEnter + op + kEnter;
    if (!value.empty()) k += value + kEnter;
    return k;
  }
  int rules_rows() const { return RELTAB.row_count[RULST.rulesTableNo]; }
};

TEST_F(RuleFlow, FirstRuleCreatesTheTableAndItsTwoRows) {
  // CUSTOMER, CUSTNO > "0"; Esc at the second line's connector ends it.
  ASSERT_TRUE(run(add("Need number", "", line("", ">", "0")) + kEsc + kEsc, define::dorule));
  const int t = rules_table();
  ASSERT_NE(t, 0);
  EXPECT_EQ(RELTAB.row_len[t], 42);
  auto r = rows();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].row.number, 1);
  EXPECT_EQ(r[0].row.connector, 0);
  EXPECT_EQ(r[0].column(), "CUSTNO");
  EXPECT_EQ(r[0].table(), "CUSTOMER");
  EXPECT_EQ(r[0].row.op, 5);
  EXPECT_EQ(r[0].value(), "0");
  EXPECT_EQ(r[1].row.number, 1);
  EXPECT_EQ(r[1].row.connector, -1);
  EXPECT_EQ(r[1].column(), "");
  EXPECT_EQ(r[1].table(), "CUSTOMER");
  EXPECT_EQ(r[1].row.op, -1);
  EXPECT_EQ(r[1].value(), "Need number");
  EXPECT_EQ(RELTAB.row_count[t], 2);
  EXPECT_EQ(chain_count(t), 2);
  // The menu flushed the database: a fresh open finds the same rows.
  storage::dbclos();
  ASSERT_EQ(storage::dbopen("SALES", 5), 0);
  define::rultab();
  EXPECT_EQ(RULST.highestRuleNo, 1);
  EXPECT_EQ(rows().size(), 2u);
}

TEST_F(RuleFlow, AValueThatDoesNotConvertIsAskedAgain) {
  // "abc" for the INTEGER column: message 50 (a key clears it), the field
  // again; "12" is taken.
  ASSERT_TRUE(run(add("Positive", "", line("", ">", "abc") + kEnter + "\x08\x08\x08" "12" + kEnter) +
                      kEsc + kEsc,
                  define::dorule));
  EXPECT_TRUE(shown(50));
  auto r = rows();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].value(), "12");
}

TEST_F(RuleFlow, ValuesAreCheckedAgainstTheColumnType) {
  struct Case {
    std::string column_keys;  // keys in the column menu of CUSTOMER
    std::string value;
    bool refused;
  } cases[] = {
      {"", "abc", true},        // CUSTNO, INTEGER
      {"", "-17", false},
      {"N", "abc", false},      // NAME, TEXT: any value
      {"N", "12.5x", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.column_keys + " " + k.value);
    messages();
    // A refused value leaves the field; Esc there goes back to the operator
    // menu and Esc again to the column menu, which Esc ends.
    std::string tail = k.refused ? kEnter + kEsc + kEsc + kEsc : kEsc;
    // The operator menu starts on "=".
    ASSERT_TRUE(run(add("m", "", line(k.column_keys, "", k.value)) + tail + kEsc, define::dorule));
    EXPECT_EQ(shown(50), k.refused);
  }
}

TEST_F(RuleFlow, ContainsIsOfferedForTextColumnsOnly) {
  // NAME (TEXT): "C" finds Contains in the operator menu; the value follows.
  ASSERT_TRUE(run(add("Has Ltd", "", line("N", "C", "Ltd")) + kEsc + kEsc, define::dorule));
  auto r = rows();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].row.op, 9);
  // CUSTNO (INTEGER): no Contains; "C" finds nothing (a beep) and Enter takes
  // the highlighted first entry, "=".
  ASSERT_TRUE(run(add("Number", "", line("", "C", "5")) + kEsc + kEsc, define::dorule));
  r = rows();
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[2].row.op, 3);
  EXPECT_EQ(r[2].value(), "5");
}

TEST_F(RuleFlow, ExistsAndFailsTakeNoValue) {
  ASSERT_TRUE(run(add("Two", "", line("", "E") + "\r" + line("N", "F")) + kEsc + kEsc,
                  define::dorule));
  auto r = rows();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].row.op, 1);
  EXPECT_EQ(r[1].row.op, 2);
  EXPECT_EQ(r[1].row.connector, 0);  // AND, the first connector word
  EXPECT_EQ(r[1].column(), "NAME");
  EXPECT_EQ(r[0].value(), "");
}

TEST_F(RuleFlow, EveryTableRuleWritesAMessageRowPerTable) {
  // The every-table word is the last entry of the table menu; the column
  // menu then lists the names of the database once each.
  ASSERT_TRUE(run(add("No zero", kEnd, line("", ">", "0")) + kEsc + kEsc, define::dorule));
  auto r = rows();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].column(), "CUSTNO");
  EXPECT_EQ(r[0].table(), "");
  EXPECT_EQ(r[1].row.connector, -1);
  EXPECT_EQ(r[1].table(), "CUSTOMER");
  EXPECT_EQ(r[2].row.connector, -1);
  EXPECT_EQ(r[2].table(), "ORDERS");
  EXPECT_EQ(r[2].value(), "No zero");
  EXPECT_EQ(rules_rows(), 3);
}

// A view is no table a rule can be bound to: it is not offered in the
// table menu, and an every-table rule writes no message row for it even
// when it shows the rule's column.
TEST_F(RuleFlow, ViewsAreNotOfferedAndGetNoMessageRow) {
  dir_.damaged_on_purpose();  // a catalog built by hand, not sound as a whole
  const int v = add_table("VIEWONE", {{"CUSTNO", values::kInteger, 1}});
  RELTAB.row_count[v] = -1;
  ASSERT_TRUE(run(add("No zero", kEnd, line("", ">", "0")) + kEsc + kEsc, define::dorule));
  auto r = rows();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[1].table(), "CUSTOMER");
  EXPECT_EQ(r[2].table(), "ORDERS");
  EXPECT_EQ(rules_rows(), 3);
  char title[80];
  const std::string t(title, static_cast<size_t>(ui::msgtxt(title, 258, 80)));
  int menus = 0;
  for (const auto& shot : qdtest::parse_screen_log(qdtest::read_file(logdir_.file("screen.log")))) {
    if (!shot.contains(core::trimmed(t.c_str(), static_cast<int>(t.size())))) continue;
    ++menus;
    EXPECT_FALSE(shot.contains("VIEWONE"));
    EXPECT_TRUE(shot.contains("CUSTOMER"));
  }
  EXPECT_GE(menus, 1);
}

TEST_F(RuleFlow, CompareWithAnotherColumn) {
  // "=" moves from the first entry ("=") to the next one starting so, "=A";
  // then the table menu, ORDERS, and its column CUSTNO.
  std::string k = add("Same", "", kEnter + "=" + kEnter + "O" + kEnter + "C" + kEnter);
  ASSERT_TRUE(run(k + kEsc + kEsc, define::dorule));
  auto r = rows();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].row.op, 13);
  EXPECT_EQ(core::trimmed(r[0].row.cmp_table, 8), "ORDERS");
  EXPECT_EQ(core::trimmed(r[0].row.cmp_column, 8), "CUSTNO");
  EXPECT_EQ(r[0].value(), "");
}

TEST_F(RuleFlow, TypedColumnMustBelongToTheTable) {
  // The type-a-name entry (last), "AMOUNT" is not a CUSTOMER column: 410,
  // the menu again; then "name" (any case) is.
  std::string k = add("Typed", "", kEnd + kEnter + "AMOUNT" + kEnter + kEnter + kEnd + kEnter +
                                       "name" + kEnter + "E" + kEnter);
  ASSERT_TRUE(run(k + kEsc + kEsc, define::dorule));
  bool told = false;
  for (const auto& m : messages()) told = told || m.find("AMOUNT is not a column of the table CUSTOMER") != std::string::npos;
  EXPECT_TRUE(told);
  auto r = rows();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].column(), "NAME");
}

TEST_F(RuleFlow, RuleNumberIsTakenEvenWhenTheRuleIsAbandoned) {
  // Rule 1 gets no line (Esc in the first column menu): nothing is written,
  // yet the next rule is number 2.
  ASSERT_TRUE(run(add("Nothing", "", kEsc) + add("Second", "", line("", "E")) + kEsc + kEsc,
                  define::dorule));
  auto r = rows();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].row.number, 2);
  // Esc at the message abandons before a number is taken.
  ASSERT_TRUE(run("1" + kEnter + kEsc + add("Third", "", line("", "E")) + kEsc + kEsc,
                  define::dorule));
  r = rows();
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[2].row.number, 3);
}

TEST_F(RuleFlow, NoTableGives22) {
  storage::reset_catalog();
  // The key after the table menu's turn clears message 22.
  ASSERT_TRUE(run(add("x", "", "") + kEsc, define::dorule));
  EXPECT_TRUE(shown(22));
  EXPECT_EQ(rows().size(), 0u);
}

}  // namespace

namespace {

using namespace ruletest;
using define::RULST;
using storage::RELTAB;

class RuleLimits : public RulesTest {};

// 79 tables and the rules table fill the table catalog: the table menu
// still ends with the every-table word, and the every-table column menu
// (158 names, more than a menu holds) still ends with the type-a-name entry.
TEST_F(RuleLimits, FullCatalogMenusKeepTheirLastEntries) {
  storage::reset_catalog();
  for (int k = 1; k <= 79; ++k) {
    std::string n = std::to_string(k);
    add_table("T" + n, {{"C" + n, values::kInteger, 1}, {"D" + n, values::kInteger, 1}});
  }
  std::string k = "1" + kEnter + "Wide" + kEnter + kEnd + kEnter + kEnd + kEnter + "D79" + kEnter + "E" +
                  kEnter + kEsc + kEsc;
  ASSERT_TRUE(run(k, define::dorule));
  ASSERT_EQ(RELTAB.count, 80);
  auto r = rows();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].column(), "D79");
  EXPECT_EQ(r[0].table(), "");
  EXPECT_EQ(r[1].table(), "T79");
}

// The operator menu judges a computed column by its result type.
TEST_F(RuleLimits, ContainsIsOfferedForAComputedTextColumn) {
  dir_.damaged_on_purpose();  // a catalog built by hand, not sound as a whole
  add_table("LABELS", {{"CODE", values::kInteger, 1}, {"TAG", -values::kText, 10}});
  // LABELS is the third table; TAG its second column.
  std::string k = "1" + kEnter + "Tagged" + kEnter + "L" + kEnter + "T" + kEnter + "C" + kEnter + "X" +
                  kEnter + kEsc + kEsc;
  ASSERT_TRUE(run(k, define::dorule));
  auto r = rows();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].column(), "TAG");
  EXPECT_EQ(r[0].row.op, 9);
}

// An empty value is asked for again; the rule then takes the value typed.
TEST_F(RuleLimits, AnEmptyValueIsAskedAgain) {
  std::string k = "1" + kEnter + "m" + kEnter + kEnter + kEnter + kEnter + kEnter + kEnter + "5" + kEnter +
                  kEsc + kEsc;
  ASSERT_TRUE(run(k, define::dorule));
  auto r = rows();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].row.op, 3);
  EXPECT_EQ(r[0].value(), "5");
}

}  // namespace
