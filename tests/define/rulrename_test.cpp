// A table change carries its renames into the rules' rows: the table's new
// name wherever a row names the table, a column's new name where a row
// names that column of this table (a blank table counts when no other
// table has the column; a blank comparison table is the line's own), and
// no copy of the rules when nothing they name was renamed.
#include "rules_env.h"

#include "define/change/chgtab.h"
#include "define/tables/tablework.h"
#include "storage/systables/systab.h"

namespace {

using namespace ruletest;
using define::RULST;
using define::TableWork;

struct Line {
  int32_t connector;
  const char *column, *table;
  int32_t op;
  const char *cmp_column, *cmp_table;
};

class RuleRename : public RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    define::rultab();
    ASSERT_NE(RULST.rulesTableNo, 0);
  }
  static void put(const Line& l) {
    define::RuleRow r = define::blank_rulrow();
    r.number = 1;
    r.connector = l.connector;
    core::setfield(r.column, 8, l.column);
    core::setfield(r.table, 8, l.table);
    r.op = l.op;
    core::setfield(r.cmp_column, 8, l.cmp_column);
    core::setfield(r.cmp_table, 8, l.cmp_table);
    core::setfield(r.value, 40, "0");
    uint8_t b[define::kRuleRowBytes];
    define::encode_rulrow(r, b);
    int16_t w[define::kRuleRowWords];
    std::memcpy(w, b, sizeof w);
    ASSERT_EQ(storage::sysadd(1, RULST.rulesTableNo, w, define::kRuleRowWords), 0);
  }
  // CUSTOMER changed on the column screen: the new table name and new
  // names of its columns (empty: kept); 0 when it committed.
  static int change_customer(const char* table, const char* custno, const char* name) {
    int t = 0;
    char n[8];
    core::setfield(n, 8, "CUSTOMER");
    storage::ifind(&storage::RELTAB.name[1], storage::RELTAB.count, n, 8, t);
    TableWork.tableNo = static_cast<int16_t>(t);
    if (define::ldrel() != 0) return -1;
    core::setfield(TableWork.tableName, 8, table);
    if (*custno != '\0') core::setfield(TableWork.colName[1], 8, custno);
    if (*name != '\0') core::setfield(TableWork.colName[2], 8, name);
    return define::edrel_commit();
  }
  static std::string fields(const Stored& s) {
    return s.column() + "/" + s.table() + "/" + core::trimmed(s.row.cmp_column, 8) + "/" +
           core::trimmed(s.row.cmp_table, 8);
  }
};

TEST_F(RuleRename, TableAndColumnRenamesReachEveryRowThatNamesThem) {
  dir_.damaged_on_purpose();  // rows built by hand: comparisons with a blank compared table
  const Line lines[] = {
      {0, "NAME", "CUSTOMER", 5, "", ""},      // this table's column
      {1, "NAME", "", 5, "", ""},              // every table: only CUSTOMER has NAME
      {1, "CUSTNO", "", 5, "", ""},            // every table: ORDERS has CUSTNO too
      {1, "CUSTNO", "ORDERS", 5, "", ""},      // another table's column of the same name
      {1, "CUSTNO", "CUSTOMER", 13, "NAME", ""},        // compared within the line's table
      {1, "AMOUNT", "ORDERS", 13, "CUSTNO", "CUSTOMER"},  // compared with this table
      {1, "ORDERNO", "ORDERS", 13, "CUSTNO", ""},       // compared within ORDERS
      {-1, "", "CUSTOMER", -1, "", ""},        // message rows
      {-1, "", "ORDERS", -1, "", ""},
  };
  for (const Line& l : lines) ASSERT_NO_FATAL_FAILURE(put(l));
  ASSERT_EQ(change_customer("CLIENT", "CNO", "FULLNAME"), 0);
  RULST.rulesTableNo = static_cast<int16_t>(rules_table());
  std::vector<std::string> got;
  for (const Stored& s : rows()) got.push_back(fields(s));
  EXPECT_EQ(got, (std::vector<std::string>{
                     "FULLNAME/CLIENT//", "FULLNAME///", "CUSTNO///", "CUSTNO/ORDERS//", "CNO/CLIENT/FULLNAME/",
                     "AMOUNT/ORDERS/CNO/CLIENT", "ORDERNO/ORDERS/CUSTNO/", "/CLIENT//", "/ORDERS//"}));
  EXPECT_EQ(storage::RELTAB.row_count[rules_table()], 9);
}

// One column renamed, the table's name kept: the rule follows the column.
TEST_F(RuleRename, AColumnRenamedAloneIsCarriedIntoTheRule) {
  const Line lines[] = {{0, "NAME", "CUSTOMER", 5, "", ""}, {-1, "", "CUSTOMER", -1, "", ""}};
  for (const Line& l : lines) ASSERT_NO_FATAL_FAILURE(put(l));
  ASSERT_EQ(change_customer("CUSTOMER", "", "FULLNAME"), 0);
  RULST.rulesTableNo = static_cast<int16_t>(rules_table());
  std::vector<std::string> got;
  for (const Stored& s : rows()) got.push_back(fields(s));
  EXPECT_EQ(got, (std::vector<std::string>{"FULLNAME/CUSTOMER//", "/CUSTOMER//"}));
}

TEST_F(RuleRename, NothingRenamedLeavesTheRulesWhereTheyAre) {
  const Line lines[] = {{0, "NAME", "CUSTOMER", 5, "", ""}, {-1, "", "CUSTOMER", -1, "", ""}};
  for (const Line& l : lines) ASSERT_NO_FATAL_FAILURE(put(l));
  const int32_t first = storage::RELTAB.first_row[RULST.rulesTableNo];
  // No rename, and a rename of a column no rule names.
  for (const char* custno : {"", "CNO"}) {
    SCOPED_TRACE(custno);
    ASSERT_EQ(change_customer("CUSTOMER", custno, ""), 0);
    EXPECT_EQ(storage::RELTAB.first_row[rules_table()], first);
  }
}

// A table of one column: the new name of that column reaches the rule as
// any column's does.
TEST_F(RuleRename, TheOnlyColumnOfATableRenamedIsCarriedIntoTheRule) {
  const int t = add_table("NOTE", {{"TEXT", values::kText, 20}});
  const Line lines[] = {{0, "TEXT", "NOTE", 5, "", ""}, {-1, "", "NOTE", -1, "", ""}};
  for (const Line& l : lines) ASSERT_NO_FATAL_FAILURE(put(l));
  TableWork.tableNo = static_cast<int16_t>(t);
  ASSERT_EQ(define::ldrel(), 0);
  ASSERT_EQ(TableWork.colCount, 1);
  core::setfield(TableWork.colName[1], 8, "BODY");
  ASSERT_EQ(define::edrel_commit(), 0);
  RULST.rulesTableNo = static_cast<int16_t>(rules_table());
  std::vector<std::string> got;
  for (const Stored& s : rows()) got.push_back(fields(s));
  EXPECT_EQ(got, (std::vector<std::string>{"BODY/NOTE//", "/NOTE//"}));
}

}  // namespace
