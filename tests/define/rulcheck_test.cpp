// --check and --schema on the rules table: a sound set of rules checks
// clean and is listed; each kind of damage gives its own problem line.
#include <cstdio>

#include "rules_env.h"
#include "shell/companions/companion.h"
#include "storage/systables/systab.h"

namespace {

using namespace ruletest;
using define::RULST;
using define::RULWRK;

// Puts rules into the rules table by two routes. line() and write() fill the shared work area
// RULWRK and store it through wrrule, while raw() and put() encode single rows and add them with
// sysadd, which lets a test store rows in any order and with any codes. The companion then reads
// the result from disk.
class RuleCheck : public RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    // Queued before rultab, so that a message waiting for a key finds an Enter instead of stopping
    // the test.
    keys(std::string(20, '\r'));
    define::rultab();
    ASSERT_NE(RULST.rulesTableNo, 0);
  }
  static void line(int i, const char* column, const char* table, int op, const char* value = "",
                   int connector = 39) {
    define::RuleLine& l = RULWRK.line[i];
    if (i > 0) {
      char text[80];
      int n = ui::msgtxt(text, connector, 80);
      core::setfield(l.connector, 8, text, n);
    }
    core::setfield(l.column, 8, column);
    if (*table == '\0') {
      define::every_word(l.table);
      // The flag is needed beside the word, because a real table may have the every-table word as
      // its name.
      RULST.every[i] = 1;
    } else {
      core::setfield(l.table, 8, table);
    }
    define::putboo(op, l.op);
    core::setfield(l.value, 40, value);
  }
  // Ends a rule begun with line(). The work area is cleared after the row write, so the next rule
  // starts without this one's lines, and anything set on a line must be set before this call.
  static void write(int32_t number, const char* message) {
    core::setfield(RULWRK.message, 40, message);
    RULST.ruleNo = number;
    ASSERT_EQ(define::wrrule(0), 0);
    define::clear_rulework();
  }
  // A row put straight into the rules table.
  static void raw(int32_t number, int32_t connector, const char* column, const char* table, int32_t op,
                  const char* value = "") {
    // The fields not passed in, such as the compared column and table, keep their blank values. A
    // message row is given as connector -1 and operator -1, with the table it applies to in
    // `table` and the message in `value`; a line row with a blank table means every table.
    define::RuleRow r = define::blank_rulrow();
    r.number = number;
    r.connector = connector;
    core::setfield(r.column, 8, column);
    core::setfield(r.table, 8, table);
    r.op = op;
    core::setfield(r.value, 40, value);
    put(r);
  }
  static void put(const define::RuleRow& r) {
    uint8_t b[define::kRuleRowBytes];
    define::encode_rulrow(r, b);
    int16_t w[define::kRuleRowWords];
    // sysadd takes words, so the encoded bytes are copied into a word array rather than read
    // through a cast pointer.
    std::memcpy(w, b, sizeof w);
    ASSERT_EQ(storage::sysadd(1, RULST.rulesTableNo, w, define::kRuleRowWords), 0);
  }
  // Rules 1 to 3 cover one table, every table and a comparison with another table's column. Rule 2
  // gets two message rows, since both CUSTOMER and ORDERS have CUSTNO. Tests that add damage use
  // numbers from 4 up.
  void sound_rules() {
    line(0, "CUSTNO", "CUSTOMER", 5, "0");
    write(1, "Need number");
    line(0, "CUSTNO", "", 4, "0");
    line(1, "NAME", "CUSTOMER", 1, "", 40);
    write(2, "Every table");
    line(0, "CUSTNO", "ORDERS", 13);
    // line() has no arguments for the compared column, so operator 13 gets its two names here,
    // before write() clears them.
    core::setfield(RULWRK.line[0].cmp_column, 8, "CUSTNO");
    core::setfield(RULWRK.line[0].cmp_table, 8, "CUSTOMER");
    write(3, "Known customer");
  }
};

TEST_F(RuleCheck, SoundRulesCheckCleanAndAreListed) {
  sound_rules();
  qdtest::CompanionRun c = companion_on_disk("check");
  EXPECT_EQ(c.status, 0) << c.out;
  EXPECT_NE(c.out.find("0 problems"), std::string::npos) << c.out;
  qdtest::CompanionRun s = companion_on_disk("schema");
  EXPECT_EQ(s.status, 0);
  const std::string want =
      "\nRules\n"
      "  Rule 1 \"Need number\" on CUSTOMER\n"
      "    CUSTNO in CUSTOMER > \"0\"\n"
      "  Rule 2 \"Every table\" on CUSTOMER, ORDERS\n"
      "    CUSTNO in every table <> \"0\"\n"
      "    or NAME in CUSTOMER EXISTS\n"
      "  Rule 3 \"Known customer\" on ORDERS\n"
      "    CUSTNO in ORDERS =A CUSTOMER.CUSTNO\n";
  // Checked first because the subtraction below would wrap round on a shorter output and substr
  // would throw. Comparing the tail means the rules must be the last thing the schema prints.
  ASSERT_GE(s.out.size(), want.size()) << s.out;
  EXPECT_EQ(s.out.substr(s.out.size() - want.size()), want) << s.out;
}

// Each damage, one problem line that names it.
TEST_F(RuleCheck, DamagedRulesGiveTheirOwnProblemLines) {
  dir_.damaged_on_purpose();  // damaged on purpose
  struct Case {
    const char* what;
    // A plain function pointer is enough because the builders capture nothing; they can call only
    // the static helpers.
    void (*build)();
    const char* problem;
  } cases[] = {
      {"no message row", [] { raw(4, 0, "CUSTNO", "CUSTOMER", 5, "0"); },
       "rule 4: its lines end without a message row"},
      {"unknown table", [] {
         // The message row still names CUSTOMER, so the line's table is the only thing wrong.
         raw(4, 0, "CUSTNO", "CLIENTS", 5, "0");
         raw(4, -1, "", "CUSTOMER", -1, "m");
       }, "the table CLIENTS does not exist"},
      {"column not in table", [] {
         raw(4, 0, "AMOUNT", "CUSTOMER", 5, "0");
         raw(4, -1, "", "CUSTOMER", -1, "m");
       }, "the table CUSTOMER has no column AMOUNT"},
      {"bad operator", [] {
         raw(4, 0, "CUSTNO", "CUSTOMER", 11, "0");
         raw(4, -1, "", "CUSTOMER", -1, "m");
       }, "operator 11 is not an operator"},
      {"first connector", [] {
         // Connector 2 is valid on a later line; it is wrong here only because the line is the
         // first.
         raw(4, 2, "CUSTNO", "CUSTOMER", 5, "0");
         raw(4, -1, "", "CUSTOMER", -1, "m");
       }, "the first line has the connector 2"},
      {"rows apart", [] {
         raw(4, 0, "CUSTNO", "CUSTOMER", 5, "0");
         raw(4, -1, "", "CUSTOMER", -1, "m");
         // Rule 5 and both halves of rule 4 are sound in themselves, which leaves the gap between
         // the halves as the one problem.
         raw(5, 0, "CUSTNO", "CUSTOMER", 5, "0");
         raw(5, -1, "", "CUSTOMER", -1, "m");
         raw(4, 0, "CUSTNO", "CUSTOMER", 5, "0");
         raw(4, -1, "", "CUSTOMER", -1, "m");
       }, "rule 4: its rows are not together"},
      {"two message rows for a table", [] {
         raw(4, 0, "CUSTNO", "CUSTOMER", 5, "0");
         raw(4, -1, "", "CUSTOMER", -1, "m");
         raw(4, -1, "", "CUSTOMER", -1, "m");
       }, "a second message row for the table CUSTOMER"},
      {"message row only", [] { raw(4, -1, "", "CUSTOMER", -1, "m"); }, "rule 4: it has no lines"},
      {"every-table column nobody has", [] {
         raw(4, 0, "PHONE", "", 5, "0");
         raw(4, -1, "", "CUSTOMER", -1, "m");
       }, "no table has the column PHONE"},
      {"a rule of 11 lines", [] {
         raw(4, 0, "CUSTNO", "CUSTOMER", 5, "0");
         // One line above and ten here make 11, the smallest count over the limit.
         for (int i = 1; i < 11; ++i) raw(4, 1, "CUSTNO", "CUSTOMER", 5, "0");
         raw(4, -1, "", "CUSTOMER", -1, "m");
       }, "rule 4: it has 11 lines (at most 10)"},
      {"line after message", [] {
         raw(4, 0, "CUSTNO", "CUSTOMER", 5, "0");
         raw(4, -1, "", "CUSTOMER", -1, "m");
         raw(4, 1, "CUSTNO", "CUSTOMER", 5, "0");
       }, "rule 4: a line follows its message rows"},
  };
  // Each case gets a new database, closed before its files are removed, so damage from one case
  // cannot add to the problem count of the next.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    load_sysfiles();
    storage::dbclos();
    for (const char* f : {"SALES1.QDF", "SALES2.QDF", "SALES3.QDF"}) std::remove(host::host_path(f).c_str());
    storage::reset_catalog();
    ASSERT_EQ(storage::dbmake("SALES", 5), 0);
    add_table("CUSTOMER", {{"CUSTNO", values::kInteger, 1}, {"NAME", values::kText, 20}});
    add_table("ORDERS", {{"ORDERNO", values::kInteger, 1}, {"CUSTNO", values::kInteger, 1}});
    // Drops the rules table number and every-table flags of the previous pass before rultab sets
    // the state up for the new catalog.
    RULST = define::RuleState{};
    define::rultab();
    sound_rules();
    k.build();
    qdtest::CompanionRun c = companion_on_disk("check");
    EXPECT_EQ(c.status, 1) << c.out;
    EXPECT_NE(c.out.find(k.problem), std::string::npos) << c.out;
    // The sound rules are present too, so this also shows that they add no problem and that the
    // damage is not reported a second time under another name.
    EXPECT_NE(c.out.find("1 problems"), std::string::npos) << c.out;
  }
}

// Every operator and connector the rule screen can store checks clean and
// is listed as its word; ten lines, the most a rule may have, too.
TEST_F(RuleCheck, EveryOperatorAndConnectorChecksCleanAndIsListedAsItsWord) {
  struct Op {
    int32_t code;
    const char* listed;
  };
  const Op ops[] = {{1, "CUSTNO in CUSTOMER EXISTS"},        {2, "CUSTNO in CUSTOMER FAILS"},
                    {3, "CUSTNO in CUSTOMER = \"7\""},       {4, "CUSTNO in CUSTOMER <> \"7\""},
                    {5, "CUSTNO in CUSTOMER > \"7\""},       {6, "CUSTNO in CUSTOMER >= \"7\""},
                    {7, "CUSTNO in CUSTOMER < \"7\""},       {8, "CUSTNO in CUSTOMER <= \"7\""},
                    {9, "CUSTNO in CUSTOMER CONTAINS \"7\""},    {10, "CUSTNO in CUSTOMER MATCHES"},
                    {13, "CUSTNO in ORDERS =A CUSTOMER.CUSTNO"}, {14, "CUSTNO in ORDERS <>A CUSTOMER.CUSTNO"},
                    {15, "CUSTNO in ORDERS >A CUSTOMER.CUSTNO"}, {16, "CUSTNO in ORDERS >=A CUSTOMER.CUSTNO"},
                    {17, "CUSTNO in ORDERS <A CUSTOMER.CUSTNO"}, {18, "CUSTNO in ORDERS <=A CUSTOMER.CUSTNO"}};
  int32_t number = 1;
  for (const Op& o : ops) {
    // Codes 13 and up compare with a column of another table, so those rules sit on ORDERS and
    // point at CUSTOMER.
    const bool cmp = o.code >= 13;
    define::RuleRow r = define::blank_rulrow();
    // Each operator gets a rule of its own, 1 to 16, and the ten-line rule below takes the number
    // left over, 17.
    r.number = number++;
    r.connector = 0;
    core::setfield(r.column, 8, "CUSTNO");
    core::setfield(r.table, 8, cmp ? "ORDERS" : "CUSTOMER");
    r.op = o.code;
    if (cmp) {
      core::setfield(r.cmp_column, 8, "CUSTNO");
      core::setfield(r.cmp_table, 8, "CUSTOMER");
    } else if (o.code >= 3 && o.code <= 9) {
      core::setfield(r.value, 40, "7");
    }
    put(r);
    raw(r.number, -1, "", cmp ? "ORDERS" : "CUSTOMER", -1, "m");
  }
  // A rule of ten lines: each connector code, the rest "or".
  raw(number, 0, "CUSTNO", "CUSTOMER", 5, "0");
  // Nine lines after the first make ten. Codes 0 to 3 are listed as and, or, and not, or not.
  for (int32_t c : {0, 1, 2, 3, 1, 1, 1, 1, 1}) raw(number, c, "NAME", "CUSTOMER", 1);
  raw(number, -1, "", "CUSTOMER", -1, "m");
  qdtest::CompanionRun c = companion_on_disk("check");
  EXPECT_EQ(c.status, 0) << c.out;
  EXPECT_NE(c.out.find("0 problems"), std::string::npos) << c.out;
  qdtest::CompanionRun s = companion_on_disk("schema");
  EXPECT_EQ(s.status, 0);
  // The indent and the line end are part of the search, so a longer line that merely contains the
  // text does not count.
  for (const Op& o : ops) EXPECT_NE(s.out.find("    " + std::string(o.listed) + "\n"), std::string::npos) << o.code << s.out;
  EXPECT_NE(s.out.find("    CUSTNO in CUSTOMER > \"0\"\n"
                       "    and NAME in CUSTOMER EXISTS\n"
                       "    or NAME in CUSTOMER EXISTS\n"
                       "    and not NAME in CUSTOMER EXISTS\n"
                       "    or not NAME in CUSTOMER EXISTS\n"),
            std::string::npos)
      << s.out;
  // A code must not appear as a bare "operator" or "connector" text in place of its word.
  EXPECT_EQ(s.out.find("operator "), std::string::npos) << s.out;
  EXPECT_EQ(s.out.find("connector "), std::string::npos) << s.out;
}

TEST_F(RuleCheck, ALayoutThatDiffersIsOneProblem) {
  dir_.damaged_on_purpose();  // damaged on purpose
  sound_rules();
  const int t = RULST.rulesTableNo;
  // The eighth column is RLVALUE. Only its catalog entry changes; the stored rows stay sound, so
  // the layout is the single cause of the failure.
  storage::ATTTAB.length[storage::RELTAB.first_col[t] + 7] = 30;
  // The companion reads the disk, so the catalog is marked changed for the altered length to be
  // written out.
  storage::DBSTATE.changed = 1;
  qdtest::CompanionRun c = companion_on_disk("check");
  EXPECT_EQ(c.status, 1);
  EXPECT_NE(c.out.find("rules table SYSRULES: column RLVALUE has another type, length or position"),
            std::string::npos)
      << c.out;
}

}  // namespace
