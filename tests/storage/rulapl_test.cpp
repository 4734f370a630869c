// The meaning of the data-entry rules applied to rows: every operator kept
// and broken, the connectors joined left to right, the lines that apply to
// a table, nulls, lookups in another table, and the notes for what cannot
// be applied.  Rules-table rows are read from hand-built bytes.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/le.h"
#include "core/text.h"
#include "storage/catalog/catalog.h"
#include "storage/systables/rulapl.h"
#include "support/rulerow.h"
#include "support/test_session.h"
#include "values/dates.h"
#include "values/types.h"

namespace {

using storage::RuleDef;
using storage::RuleRow;
using storage::RuleSet;

constexpr int kNull = 0x7FFFFFFF;

// ORDERS: CUST TEXT 20 (words 1-10), QTY INTEGER (11-12), DAY DATE (13-14),
// LIMIT INTEGER (15-16).  CUSTOMER: ID TEXT 20 (1-10), MAXQ INTEGER (11-12).
class RuleApply : public qdtest::SessionTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(start({.settings = true}));
    qdtest::add_catalog_table("ORDERS", {{"CUST", 3}, {"QTY", 1}, {"DAY", 4}, {"LIMIT", 1}});
    qdtest::add_catalog_table("CUSTOMER", {{"ID", 3}, {"MAXQ", 1}});
    customers.push_back(customer("ada", 5));
    customers.push_back(customer("Bob", 50));
    customers.push_back(customer("", kNull));
  }

  static std::vector<int16_t> customer(const std::string& id, int32_t maxq) {
    std::vector<int16_t> w(12, 0);
    uint8_t* b = reinterpret_cast<uint8_t*>(w.data());
    std::memset(b, ' ', 20);
    if (id.empty()) core::put32(b, kNull);
    else std::memcpy(b, id.data(), id.size());
    core::put32(b + 20, maxq);
    return w;
  }
  // An ORDERS row; an empty cust and kNull numbers are nulls.
  static std::vector<int16_t> order(const std::string& cust, int32_t qty, int32_t day = kNull,
                                    int32_t limit = kNull) {
    std::vector<int16_t> w(16, 0);
    uint8_t* b = reinterpret_cast<uint8_t*>(w.data());
    std::memset(b, ' ', 20);
    if (cust.empty()) core::put32(b, kNull);
    else std::memcpy(b, cust.data(), cust.size());
    core::put32(b + 20, qty);
    core::put32(b + 24, day);
    core::put32(b + 28, limit);
    return w;
  }

  static RuleRow line(int connector, const char* column, const char* table, int op, const char* value,
                      const char* cmp_column = "", const char* cmp_table = "") {
    RuleRow r;
    r.number = 1;
    r.connector = connector;
    core::setfield(r.column, 8, column);
    core::setfield(r.table, 8, table);
    r.op = op;
    core::setfield(r.cmp_column, 8, cmp_column);
    core::setfield(r.cmp_table, 8, cmp_table);
    core::setfield(r.value, 40, value);
    return r;
  }

  RuleSet prepare(const std::vector<RuleRow>& lines, int table = 1) {
    RuleDef d;
    d.number = 1;
    d.message = "broken";
    d.lines = lines;
    RuleSet set;
    EXPECT_TRUE(storage::rulprp(table, {d}, rows(), set));
    return set;
  }
  storage::TableRows rows() {
    return [this](int t, const storage::RowVisitor& each) {
      ++reads;
      if (t != 2) return false;
      for (auto& w : customers) each(w.data(), static_cast<int>(w.size()));
      return true;
    };
  }
  // Whether the rule holds for the row.
  bool holds(const std::vector<RuleRow>& lines, const std::vector<int16_t>& row) {
    RuleSet set = prepare(lines);
    return storage::rulchk(set, row.data(), static_cast<int>(row.size())) == nullptr;
  }

  std::vector<std::vector<int16_t>> customers;
  int reads = 0;
};

// Operators 3..9 against the line's value, each kept and broken, and at
// the exact value.
TEST_F(RuleApply, EachValueOperatorKeptAndBroken) {
  struct Case {
    int op;
    const char* value;
    int32_t qty;
    bool holds;
  } cases[] = {
      {3, "10", 10, true},  {3, "10", 11, false}, {4, "10", 11, true}, {4, "10", 10, false},
      {5, "10", 11, true},  {5, "10", 10, false}, {6, "10", 10, true}, {6, "10", 9, false},
      {7, "10", 9, true},   {7, "10", 10, false}, {8, "10", 10, true}, {8, "10", 11, false},
      {3, "-3", -3, true},  {5, "-3", -4, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(holds({line(0, "QTY", "ORDERS", c.op, c.value)}, order("x", c.qty)), c.holds)
        << "op " << c.op << " value " << c.value << " qty " << c.qty;
}

TEST_F(RuleApply, TextsCompareAndContainWithLettersFoldedAsNames) {
  EXPECT_TRUE(holds({line(0, "CUST", "ORDERS", 9, "DA")}, order("Adam", 1)));
  EXPECT_TRUE(holds({line(0, "CUST", "ORDERS", 9, "m")}, order("Adam", 1)));  // at the end
  EXPECT_FALSE(holds({line(0, "CUST", "ORDERS", 9, "dax")}, order("Adam", 1)));
  EXPECT_TRUE(holds({line(0, "CUST", "ORDERS", 3, "ADAM")}, order("adam", 1)));
  EXPECT_TRUE(holds({line(0, "CUST", "ORDERS", 7, "B")}, order("adam", 1)));
  EXPECT_FALSE(holds({line(0, "CUST", "ORDERS", 5, "b")}, order("Adam", 1)));
}

TEST_F(RuleApply, NullMakesEveryComparisonButExistsAndFailsFalse) {
  auto null_qty = order("x", kNull);
  for (int op : {3, 4, 5, 6, 7, 8}) EXPECT_FALSE(holds({line(0, "QTY", "ORDERS", op, "1")}, null_qty)) << op;
  EXPECT_FALSE(holds({line(0, "QTY", "ORDERS", 1, "")}, null_qty));  // exists
  EXPECT_TRUE(holds({line(0, "QTY", "ORDERS", 2, "")}, null_qty));   // fails
  EXPECT_TRUE(holds({line(0, "QTY", "ORDERS", 1, "")}, order("x", 0)));
  EXPECT_FALSE(holds({line(0, "QTY", "ORDERS", 2, "")}, order("x", 0)));
  // A null text, and a text column with the comparison to another column.
  EXPECT_FALSE(holds({line(0, "CUST", "ORDERS", 9, "a")}, order("", 1)));
  EXPECT_TRUE(holds({line(0, "CUST", "ORDERS", 2, "")}, order("", 1)));
  EXPECT_FALSE(holds({line(0, "QTY", "ORDERS", 18, "", "LIMIT", "ORDERS")}, order("x", 1, kNull, kNull)));
}

// A OR B AND C is (A OR B) AND C; AND NOT and OR NOT negate the next line.
TEST_F(RuleApply, ConnectorsJoinLeftToRightWithoutPrecedence) {
  auto a_true = line(0, "QTY", "ORDERS", 3, "1");
  auto b_false_or = line(1, "QTY", "ORDERS", 3, "2");
  auto c_false_and = line(0, "QTY", "ORDERS", 3, "3");
  auto row = order("x", 1);
  // With precedence A OR (B AND C) would hold.
  EXPECT_FALSE(holds({a_true, b_false_or, c_false_and}, row));
  EXPECT_TRUE(holds({a_true, line(2, "QTY", "ORDERS", 3, "2")}, row));   // AND NOT false
  EXPECT_FALSE(holds({a_true, line(2, "QTY", "ORDERS", 3, "1")}, row));  // AND NOT true
  EXPECT_TRUE(holds({line(0, "QTY", "ORDERS", 3, "9"), line(3, "QTY", "ORDERS", 3, "2")}, row));   // OR NOT false
  EXPECT_FALSE(holds({line(0, "QTY", "ORDERS", 3, "9"), line(3, "QTY", "ORDERS", 3, "1")}, row));  // OR NOT true
  EXPECT_TRUE(holds({line(0, "QTY", "ORDERS", 3, "9"), line(1, "QTY", "ORDERS", 3, "1")}, row));   // OR
}

TEST_F(RuleApply, OnlyTheLinesOfTheTableCountAndTheConnectorsJoinWhatRemains) {
  // A line of another table is left out: the rule is QTY = 1 alone.
  auto other = line(0, "MAXQ", "CUSTOMER", 3, "7");
  RuleSet set = prepare({other, line(0, "QTY", "ORDERS", 3, "1")});
  ASSERT_EQ(set.rules.size(), 1u);
  EXPECT_EQ(set.rules[0].lines.size(), 1u);
  EXPECT_EQ(set.rules[0].column, "QTY");
  EXPECT_TRUE(set.notes.empty());
  EXPECT_TRUE(holds({other, line(0, "QTY", "ORDERS", 3, "1")}, order("x", 1)));
  // A line naming no table applies when the table has the column.
  EXPECT_FALSE(holds({line(0, "QTY", "", 3, "1")}, order("x", 2)));
  EXPECT_TRUE(holds({line(0, "MAXQ", "", 3, "1")}, order("x", 2)));
  EXPECT_TRUE(prepare({line(0, "MAXQ", "", 3, "1")}).rules.empty());
  // A rule with no line left does not apply to the table at all.
  EXPECT_TRUE(prepare({other}).rules.empty());
  // The same rule applies to CUSTOMER.
  EXPECT_EQ(prepare({other}, 2).rules.size(), 1u);
}

TEST_F(RuleApply, ComparisonsWithAnotherColumnOfTheSameRow) {
  struct Case {
    int op;
    int32_t qty, limit;
    bool holds;
  } cases[] = {{13, 4, 4, true}, {13, 4, 5, false}, {14, 4, 5, true}, {14, 4, 4, false},
               {15, 5, 4, true}, {15, 4, 4, false}, {16, 4, 4, true}, {16, 3, 4, false},
               {17, 3, 4, true}, {17, 4, 4, false}, {18, 4, 4, true}, {18, 5, 4, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(holds({line(0, "QTY", "ORDERS", c.op, "", "LIMIT", "ORDERS")}, order("x", c.qty, kNull, c.limit)),
              c.holds)
        << c.op << " " << c.qty << " " << c.limit;
    // A blank comparison table is the row's own table.
    EXPECT_EQ(holds({line(0, "QTY", "ORDERS", c.op, "", "LIMIT", "")}, order("x", c.qty, kNull, c.limit)), c.holds);
  }
  EXPECT_EQ(reads, 0);
}

// A lookup holds when at least one row of the other table makes the
// comparison true; its nulls never do.
TEST_F(RuleApply, LookupInAnotherTable) {
  auto in = [&](int op, const char* column, const std::vector<int16_t>& row) {
    return holds({line(0, column, "ORDERS", op, "", column[0] == 'C' ? "ID" : "MAXQ", "CUSTOMER")}, row);
  };
  EXPECT_TRUE(in(13, "CUST", order("ADA", 1)));  // must exist in, letters folded
  EXPECT_TRUE(in(13, "CUST", order("bob", 1)));
  EXPECT_FALSE(in(13, "CUST", order("carl", 1)));
  EXPECT_FALSE(in(13, "CUST", order("", 1)));
  // MAXQ holds 5, 50 and a null.
  struct Case {
    int op;
    int32_t qty;
    bool holds;
  } cases[] = {{13, 50, true}, {13, 6, false}, {14, 5, true},  {15, 6, true},  {15, 5, false},
               {16, 5, true},  {16, 4, false}, {17, 49, true}, {17, 50, false}, {18, 50, true},
               {18, 51, false}};
  for (const Case& c : cases) EXPECT_EQ(in(c.op, "QTY", order("x", c.qty)), c.holds) << c.op << " " << c.qty;
  // With a single value, <> is false at that value.
  customers = {customer("ada", 5)};
  EXPECT_FALSE(in(14, "QTY", order("x", 5)));
  EXPECT_TRUE(in(14, "QTY", order("x", 6)));
}

TEST_F(RuleApply, ATableThatCannotBeReadRefusesThePreparation) {
  RuleDef d;
  d.number = 1;
  d.lines = {line(0, "QTY", "ORDERS", 13, "", "MAXQ", "CUSTOMER")};
  RuleSet set;
  EXPECT_FALSE(storage::rulprp(1, {d}, [](int, const storage::RowVisitor&) { return false; }, set));
}

TEST_F(RuleApply, OnlyADateTakesTheIsoForm) {
  EXPECT_FALSE(storage::txtcel("2024-03-01", 10, values::kDate).null);
  EXPECT_TRUE(storage::txtcel("2024-03-01", 10, values::kInteger).null);
  EXPECT_TRUE(storage::txtcel("2024-13-01", 10, values::kDate).null);
  EXPECT_TRUE(storage::txtcel("2024/03/01", 10, values::kDate).null);
}

TEST_F(RuleApply, DatesCompareByDayAndTakeIsoValues) {
  int32_t day = values::ymdday(2024, 3, 1);
  EXPECT_TRUE(holds({line(0, "DAY", "ORDERS", 3, "2024-03-01")}, order("x", 1, day)));
  EXPECT_TRUE(holds({line(0, "DAY", "ORDERS", 7, "2024-03-02")}, order("x", 1, day)));
  EXPECT_FALSE(holds({line(0, "DAY", "ORDERS", 5, "2024-03-01")}, order("x", 1, day)));
}

// What cannot be applied is left out, with one note for the rule.
TEST_F(RuleApply, UnusableLinesAreLeftOutWithOneNotePerRule) {
  RuleSet set = prepare({line(0, "QTY", "ORDERS", 10, "1"),         // operator 10
                         line(0, "QTY", "ORDERS", 11, "1"),         // no such code
                         line(0, "QTY", "ORDERS", 19, "1"),         // nor this one
                         line(4, "QTY", "ORDERS", 3, "1"),          // connector 4
                         line(0, "QTY", "ORDERS", 3, "abc"),        // value not an INTEGER
                         line(0, "QTY", "ORDERS", 9, "1"),          // contains on a number
                         line(0, "NOSUCH", "ORDERS", 3, "1"),       // column the table lacks
                         line(0, "QTY", "ORDERS", 13, "", "X", "NOTABLE"),
                         line(0, "QTY", "ORDERS", 5, "0")});
  ASSERT_EQ(set.notes.size(), 1u);
  EXPECT_EQ(set.notes[0],
            "rule 1: lines 1, 2, 3, 4, 5, 6, 7, 8 are not applied (an operator, connector, column or value that "
            "cannot be used)");
  ASSERT_EQ(set.rules.size(), 1u);
  ASSERT_EQ(set.rules[0].lines.size(), 1u);
  EXPECT_EQ(set.rules[0].lines[0].op, 5);
  RuleSet one = prepare({line(0, "QTY", "ORDERS", 10, "1")});
  EXPECT_TRUE(one.rules.empty());
  ASSERT_EQ(one.notes.size(), 1u);
  EXPECT_EQ(one.notes[0].substr(0, 24), "rule 1: line 1 is not ap");
}

// A value that lies outside a short row is null (never read past it).
TEST_F(RuleApply, AValueOutsideTheRowIsNull) {
  auto row = order("abc", 5);
  EXPECT_FALSE(storage::rowcel(row.data(), 10, 1).null);  // CUST takes words 1-10
  EXPECT_TRUE(storage::rowcel(row.data(), 9, 1).null);
  EXPECT_FALSE(storage::rowcel(row.data(), 12, 2).null);  // QTY words 11-12
  EXPECT_TRUE(storage::rowcel(row.data(), 11, 2).null);
}

TEST_F(RuleApply, TheFirstBrokenRuleIsReported) {
  RuleDef a, b;
  a.number = 7;
  a.message = "qty too small";
  a.lines = {line(0, "QTY", "ORDERS", 5, "0")};
  b.number = 9;
  b.message = "needs a customer";
  b.lines = {line(0, "CUST", "ORDERS", 1, "")};
  RuleSet set;
  ASSERT_TRUE(storage::rulprp(1, {a, b}, rows(), set));
  auto r1 = order("", 1), r2 = order("", 0), r3 = order("x", 1);
  const storage::PreparedRule* p = storage::rulchk(set, r1.data(), 16);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->number, 9);
  EXPECT_EQ(p->message, "needs a customer");
  EXPECT_EQ(p->column, "CUST");
  p = storage::rulchk(set, r2.data(), 16);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->number, 7);
  EXPECT_EQ(storage::rulchk(set, r3.data(), 16), nullptr);
}

// Rows of the rules table from bytes: a line row and a message row, grouped
// by rule number with the first message kept.
TEST(RuleRows, ReadFromTheStoredBytesAndGroupedByNumber) {
  auto row = qdtest::rule_row;
  std::vector<std::vector<int16_t>> stored = {
      row(3, 0, "QTY", "ORDERS", 5, "", "", "10"),       row(4, 0, "CUST", "", 13, "ID", "CUSTOMER", ""),
      row(3, 1, "QTY", "ORDERS", 2, "", "", ""),         row(3, -1, "", "ORDERS", -1, "", "", "too few"),
      row(4, -1, "", "ORDERS", -1, "", "", "who?"),      row(4, -1, "", "CUSTOMER", -1, "", "", "other"),
  };
  std::vector<RuleRow> rows;
  for (auto& w : stored) {
    RuleRow r;
    ASSERT_TRUE(storage::rulrow(w.data(), 42, r));
    rows.push_back(r);
  }
  RuleRow shorter;
  EXPECT_FALSE(storage::rulrow(stored[0].data(), 41, shorter));
  EXPECT_EQ(rows[1].op, 13);
  EXPECT_EQ(std::string(rows[1].cmp_table, 8), "CUSTOMER");
  EXPECT_EQ(std::string(rows[1].cmp_column, 8), "ID      ");
  std::vector<RuleDef> defs = storage::rulgrp(rows);
  ASSERT_EQ(defs.size(), 2u);
  EXPECT_EQ(defs[0].number, 3);
  EXPECT_EQ(defs[0].message, "too few");
  ASSERT_EQ(defs[0].lines.size(), 2u);
  EXPECT_EQ(defs[0].lines[1].connector, 1);
  EXPECT_EQ(defs[0].lines[1].op, 2);
  EXPECT_EQ(defs[1].number, 4);
  EXPECT_EQ(defs[1].message, "who?");
  EXPECT_EQ(std::string(defs[1].lines[0].value, 2), "  ");
}

}  // namespace

namespace {

// A number carried to another number type keeps its value: a conversion
// that succeeds is a value, not a null.
TEST_F(RuleApply, ANumberConvertedToAnotherTypeKeepsItsValue) {
  const storage::Cell twelve = storage::txtcel("12", 2, values::kInteger);
  ASSERT_FALSE(twelve.null);
  const storage::Cell d = storage::celcnv(twelve, values::kDouble);
  ASSERT_FALSE(d.null);
  EXPECT_EQ(d.type, values::kDouble);
  const storage::Cell same = storage::txtcel("12", 2, values::kDouble);
  ASSERT_FALSE(same.null);
  EXPECT_EQ(storage::celcmp(d, same), 0);
}

}  // namespace
