// The rules table: created on first use with its fixed layout, found again
// with the highest rule number, and refused (never repaired) when its
// layout or the settings differ.
#include "rules_env.h"

namespace {

using namespace ruletest;
using define::RULST;
using storage::ATTTAB;
using storage::RELTAB;

// Messages wait for a key: Enter is waiting for each.
class Rultab : public RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    keys(std::string(40, '\r'));
  }
};

TEST_F(Rultab, FirstUseCreatesTheTableWithItsFixedLayout) {
  // Set before the first call because the new table takes its modify password from the owner
  // password, which is checked further down.
  core::setfield(storage::DBSTATE.owner_pw, 8, "OWNERPW");
  // The two tables of the fixture hold 2 + 3 columns, so this is 5 and the rules columns are
  // expected at 6 to 13.
  const int before = ATTTAB.count;
  define::rultab();
  ASSERT_EQ(RULST.rulesTableNo, 3);
  EXPECT_EQ(RULST.highestRuleNo, 0);
  const int t = RULST.rulesTableNo;
  EXPECT_EQ(std::string(RELTAB.name[t], 8), "SYSRULES");
  EXPECT_EQ(RELTAB.row_len[t], 42);
  EXPECT_EQ(RELTAB.col_count[t], 8);
  EXPECT_EQ(RELTAB.row_count[t], 0);
  EXPECT_EQ(RELTAB.first_row[t], 0);
  EXPECT_EQ(std::string(RELTAB.read_pw[t], 8), "NONE    ");
  EXPECT_EQ(std::string(RELTAB.modify_pw[t], 8), "OWNERPW ");
  EXPECT_EQ(RELTAB.first_col[t], before + 1);
  ASSERT_EQ(ATTTAB.count, before + 8);
  struct Want {
    const char* name;
    // Word positions count from 1 in two-byte words: an INTEGER takes two and a TEXT of 8 takes
    // four, so RLCOLUMN at 5 puts RLTABLE at 9. RLVALUE starts at 23 and takes 20 words, which
    // ends the row at word 42, the row length checked above.
    int type, length, word;
  } want[8] = {{"RLNUMBER", 1, 1, 1}, {"RLCONECT", 1, 1, 3}, {"RLCOLUMN", 3, 8, 5},
               {"RLTABLE ", 3, 8, 9}, {"RLOPER  ", 1, 1, 13}, {"RLCMPCOL", 3, 8, 15},
               {"RLCMPTAB", 3, 8, 19}, {"RLVALUE ", 3, 40, 23}};
  for (int j = 0; j < 8; ++j) {
    int c = before + 1 + j;
    EXPECT_EQ(std::string(ATTTAB.name[c], 8), want[j].name) << j;
    EXPECT_EQ(ATTTAB.type[c], want[j].type) << j;
    EXPECT_EQ(ATTTAB.length[c], want[j].length) << j;
    EXPECT_EQ(ATTTAB.word_pos[c], want[j].word) << j;
    EXPECT_EQ(ATTTAB.root[c], 0) << j;
  }
  // Found again, not created twice.
  define::rultab();
  EXPECT_EQ(RULST.rulesTableNo, t);
  EXPECT_EQ(RELTAB.count, 3);
}

TEST_F(Rultab, HighestRuleNumberComesFromTheRows) {
  define::rultab();
  // The largest number is written in the middle, so neither the first row nor the last one gives
  // the right answer by chance.
  for (int32_t n : {4, 17, 9}) {
    define::clear_rulework();
    core::setfield(define::RULWRK.line[0].column, 8, "CUSTNO");
    core::setfield(define::RULWRK.line[0].table, 8, "CUSTOMER");
    // Code 1 is an operator without a value, so the line is complete with its value left blank.
    define::putboo(1, define::RULWRK.line[0].op);
    RULST.ruleNo = n;
    ASSERT_EQ(define::wrrule(0), 0);
  }
  // Wipes the remembered table number and highest number, so that 17 can only come from reading
  // the stored rows again.
  RULST = define::RuleState{};
  define::rultab();
  EXPECT_EQ(RULST.highestRuleNo, 17);
}

// A table of that name whose layout differs in any way is refused with 338
// and left exactly as it was.
TEST_F(Rultab, ADifferentLayoutIsRefusedAndNeverRepaired) {
  struct Case {
    const char* what;
    // Gets the rules table's number and the catalog index of its first column; c + 7 is therefore
    // the eighth column, RLVALUE. The swapped names belong to two TEXT columns of length 8, so
    // that case differs in nothing but the order.
    void (*spoil)(int t, int first);
  } cases[] = {
      {"type of column 2", [](int, int c) { ATTTAB.type[c + 1] = values::kReal; }},
      {"length of the value", [](int, int c) { ATTTAB.length[c + 7] = 39; }},
      {"word position", [](int, int c) { ATTTAB.word_pos[c + 4] = 14; }},
      {"column order", [](int, int c) { std::swap(ATTTAB.name[c + 2], ATTTAB.name[c + 3]); }},
      {"row length", [](int t, int) { RELTAB.row_len[t] = 43; }},
      {"column count", [](int t, int) { RELTAB.col_count[t] = 7; }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    storage::reset_catalog();
    add_table("CUSTOMER", {{"CUSTNO", values::kInteger, 1}});
    define::rultab();
    const int t = RULST.rulesTableNo;
    ASSERT_EQ(t, 2);
    k.spoil(t, RELTAB.first_col[t]);
    // Copied after the layout is spoiled: the comparison below shows that the refused call wrote
    // nothing to either catalog, not even a correction.
    storage::RelTab rel = RELTAB;
    storage::AttTab att = ATTTAB;
    // Drops what was shown so far and changes the corner mark, so that a 338 from the previous
    // case is not counted and a new one is logged again.
    messages();
    define::rultab();
    // Zero means there is no rules table to use; rows() returns an empty list on it.
    EXPECT_EQ(RULST.rulesTableNo, 0);
    EXPECT_EQ(RULST.highestRuleNo, 0);
    EXPECT_TRUE(shown(338));
    EXPECT_EQ(std::memcmp(&rel, &RELTAB, sizeof rel), 0);
    EXPECT_EQ(std::memcmp(&att, &ATTTAB, sizeof att), 0);
  }
}

TEST_F(Rultab, ABlankKeywordGives338AndCreatesNothing) {
  for (int k : {55, 56, 59, 63}) {
    SCOPED_TRACE(k);
    // Brings back the keyword blanked in the previous round, so that just one is blank at a time.
    // KEYWRD counts from 0, the keyword numbers from 1.
    ASSERT_EQ(shell::load_settings(), 0);
    core::blank(core::KEYWRD[k - 1], 8);
    messages();
    define::rultab();
    EXPECT_EQ(RULST.rulesTableNo, 0);
    EXPECT_EQ(RELTAB.count, 2);
    EXPECT_TRUE(shown(338));
  }
}

// The catalogs' limits, at the exact boundaries.
TEST_F(Rultab, CatalogLimits) {
  // Raises the column count without giving the extra columns to a table. Filling starts at 6
  // because CUSTOMER and ORDERS own columns 1 to 5, and the filler name matches no rules column.
  auto fill_columns = [](int count) {
    ATTTAB.count = static_cast<int16_t>(count);
    for (int c = 6; c <= count; ++c) core::setfield(ATTTAB.name[c], 8, "FILLER");
  };
  // The rules table needs one table entry and eight column entries. 79 tables leave room for
  // number 80, and 792 columns end at exactly 800; with 80 tables or 793 columns it no longer
  // fits.
  struct Case {
    int tables, columns;
    int created;  // rules table number, 0 = refused
    int message;
  } cases[] = {
      {79, 5, 80, 0}, {80, 5, 0, 335}, {2, 792, 3, 0}, {2, 793, 0, 334},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.tables << " tables, " << k.columns << " columns");
    storage::reset_catalog();
    add_table("CUSTOMER", {{"CUSTNO", values::kInteger, 1}, {"NAME", values::kText, 20}});
    add_table("ORDERS", {{"ORDERNO", values::kInteger, 1}, {"CUSTNO", values::kInteger, 1},
                         {"AMOUNT", values::kCurrency, 1}});
    while (RELTAB.count < k.tables) add_table("T" + std::to_string(RELTAB.count), {});
    // The tables added above have no columns, so the column count is still 5 here and is set on
    // its own.
    fill_columns(k.columns);
    messages();
    define::rultab();
    EXPECT_EQ(RULST.rulesTableNo, k.created);
    if (k.message != 0) {
      EXPECT_TRUE(shown(k.message));
      // A refusal must leave both counts as they were, with no half-made table behind.
      EXPECT_EQ(RELTAB.count, k.tables);
      EXPECT_EQ(ATTTAB.count, k.columns);
    } else {
      EXPECT_EQ(ATTTAB.count, k.columns + 8);
    }
  }
}

TEST_F(Rultab, AColumnWithARuleColumnNameButAnotherTypeGives338) {
  // RLVALUE is 40 long in the rules table; here it has the same type but length 20, which is
  // enough to refuse.
  add_table("NOTES", {{"RLVALUE", values::kText, 20}});
  define::rultab();
  EXPECT_EQ(RULST.rulesTableNo, 0);
  EXPECT_TRUE(shown(338));
  EXPECT_EQ(RELTAB.count, 3);
  // The same name with the same type and length is no obstacle.
  storage::reset_catalog();
  add_table("NOTES", {{"RLVALUE", values::kText, 40}});
  define::rultab();
  // After the reset NOTES is table 1, so the rules table becomes number 2.
  EXPECT_EQ(RULST.rulesTableNo, 2);
}

}  // namespace
