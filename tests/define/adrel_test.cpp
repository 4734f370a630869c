// Defining a new table through its screens, driven by keys: the catalog
// entry and its columns, indexes, the row length, refusals that leave the
// catalog as it was, and the commit-time limits.
#include "table_env.h"
#include "host/testing.h"


namespace {

using namespace tabletest;
using storage::ATTTAB;
using storage::RELTAB;

class AdrelTest : public TableEnv {
 protected:
  // A snapshot of the catalog to compare after a refusal.
  struct Counts {
    int tables, columns;
    bool operator==(const Counts&) const = default;
  };
  static Counts counts() { return {RELTAB.count, ATTTAB.count}; }
};

// Keys of one column of a type chosen by its first letter (TEXT is the
// default), not keyed.
std::string plain(const std::string& name, const std::string& letter) {
  return name + kEnter + letter + kEnter + kEnter;
}

TEST_F(AdrelTest, TableWithKeyedTextAndCurrency) {
  ASSERT_TRUE(adrel("CUSTOMER" + kEnter + "NAME" + kEnter + kEnter + "20" + kEnter + "y" + kEnter +
                    plain("BAL", "C") + kEsc));
  EXPECT_FALSE(keys_left());
  ASSERT_EQ(RELTAB.count, 1);
  EXPECT_EQ(name_of_table(1), "CUSTOMER");
  EXPECT_EQ(RELTAB.row_len[1], 14);
  EXPECT_EQ(RELTAB.col_count[1], 2);
  EXPECT_EQ(RELTAB.first_col[1], 1);
  EXPECT_EQ(RELTAB.row_count[1], 0);
  EXPECT_EQ(RELTAB.first_row[1], 0);
  EXPECT_EQ(RELTAB.last_row[1], 0);
  EXPECT_EQ(std::string(RELTAB.read_pw[1], 8), n8("NONE"));
  EXPECT_EQ(std::string(RELTAB.modify_pw[1], 8), n8("NONE"));
  ASSERT_EQ(ATTTAB.count, 2);
  EXPECT_EQ(name_of_column(1), "NAME    ");
  EXPECT_EQ(ATTTAB.word_pos[1], 1);
  EXPECT_EQ(ATTTAB.type[1], 3);
  EXPECT_EQ(ATTTAB.length[1], 20);
  EXPECT_EQ(ATTTAB.root[1], 1);  // the first node of the index file
  EXPECT_EQ(name_of_column(2), "BAL     ");
  EXPECT_EQ(ATTTAB.word_pos[2], 11);
  EXPECT_EQ(ATTTAB.type[2], 6);
  EXPECT_EQ(ATTTAB.length[2], 1);
  EXPECT_EQ(ATTTAB.root[2], 0);
  EXPECT_EQ(storage::DBSTATE.changed, 1);

  storage::dbflsh(1);
  EXPECT_EQ(file("SALES1.QDF").size(), 1217u + 42 + 2 * 18);
  EXPECT_EQ(file("SALES3.QDF").size(), 1024u);  // a root and a list node
}

TEST_F(AdrelTest, EveryTypeFromTheMenuWithItsWords) {
  // TEXT, CURRENCY, INTEGER, REAL, DOUBLE, DATE, TIME, VARTEXT: the menu
  // is walked with Right from TEXT.
  std::string k = "ALLTYPES" + kEnter;
  const char* names[] = {"T", "C", "I", "R", "D", "DT", "TM", "V"};
  for (int n = 0; n < 8; ++n) {
    k += std::string(names[n]) + kEnter;
    for (int r = 0; r < n; ++r) k += kRight;
    k += kEnter;
    if (n == 0) k += kEnter;  // the proposed length 8
    if (n != 7) k += kEnter;  // no index (VARTEXT is never asked)
  }
  ASSERT_TRUE(adrel(k + kEsc));
  EXPECT_FALSE(keys_left());
  const int type[] = {3, 6, 1, 2, 7, 4, 5, 8};
  const int pos[] = {1, 5, 9, 11, 13, 17, 19, 21};
  ASSERT_EQ(ATTTAB.count, 8);
  for (int c = 1; c <= 8; ++c) {
    EXPECT_EQ(ATTTAB.type[c], type[c - 1]) << c;
    EXPECT_EQ(ATTTAB.word_pos[c], pos[c - 1]) << c;
    EXPECT_EQ(ATTTAB.length[c], c == 1 ? 8 : 1) << c;
  }
  EXPECT_EQ(RELTAB.row_len[1], 2049);  // 2048 + one VARTEXT column
}

TEST_F(AdrelTest, TwoVartextColumnsGiveRowLength2050) {
  // VARTEXT asks no index question.
  ASSERT_TRUE(adrel("NOTES" + kEnter + "A" + kEnter + "V" + kEnter + "B" + kEnter + "V" + kEnter + kEsc));
  EXPECT_FALSE(keys_left());
  ASSERT_EQ(ATTTAB.count, 2);
  EXPECT_EQ(ATTTAB.word_pos[2], 3);
  EXPECT_EQ(RELTAB.row_len[1], 2050);
}

// The list of removed columns belongs to the table on the screen: a new
// table starts with none (Enter on its empty position beeps), whatever the
// table before left in it.
TEST_F(AdrelTest, ANewTableStartsWithAnEmptyRemovedList) {
  // T1: A and B, then B removed (Left to it, F2); Esc saves A.
  ASSERT_TRUE(adrel("T1" + kEnter + plain("A", "I") + plain("B", "I") + kLeft + kF2 + kEsc));
  ASSERT_EQ(RELTAB.count, 1);
  int beeps = host::beep_count();
  ASSERT_TRUE(adrel("T2" + kEnter + kEnter + kEsc));
  EXPECT_EQ(host::beep_count() - beeps, 1);
  EXPECT_EQ(RELTAB.count, 1);  // T2 got no column
}

TEST_F(AdrelTest, EscOnTheTableNameAppendsNothing) {
  ASSERT_TRUE(adrel(kEsc));
  EXPECT_EQ(counts(), (Counts{0, 0}));
  ASSERT_TRUE(adrel("EMPTY" + kEnter + kEsc));  // no column defined
  EXPECT_EQ(counts(), (Counts{0, 0}));
  EXPECT_EQ(storage::DBSTATE.changed, 0);
}

TEST_F(AdrelTest, EscOnTheLengthOfANewPositionClearsOnlyThatPosition) {
  // A, then B whose length prompt is left with Esc, then Esc on B's name.
  ASSERT_TRUE(adrel("T1" + kEnter + plain("A", "I") + "B" + kEnter + kEnter + kEsc + kEsc));
  EXPECT_FALSE(keys_left());
  ASSERT_EQ(ATTTAB.count, 1);
  EXPECT_EQ(name_of_column(1), n8("A"));
  EXPECT_EQ(RELTAB.row_len[1], 2);
}

TEST_F(AdrelTest, BlankPositionsAreDroppedSoPositionsFollowOneAnother) {
  // A at 1, Tab to 3 past an empty position, B there; then F1 on B opens
  // another gap at 2.
  ASSERT_TRUE(adrel("GAPS" + kEnter + plain("A", "C") + kTab + plain("B", "I") + kEsc));
  EXPECT_FALSE(keys_left());
  ASSERT_EQ(RELTAB.col_count[1], 2);
  EXPECT_EQ(name_of_column(2), n8("B"));
  EXPECT_EQ(ATTTAB.word_pos[1], 1);
  EXPECT_EQ(ATTTAB.word_pos[2], 5);
  EXPECT_EQ(RELTAB.row_len[1], 6);
}

TEST_F(AdrelTest, TableOfOnlyBlankPositionsHasNoColumns) {
  // A at 1; Home, F1 opens an empty position before it; Right, F2 removes
  // A: one blank position is left.
  ASSERT_TRUE(adrel("BLANKS" + kEnter + plain("A", "I") + kHome + kF1 + kRight + kF2 + kEsc));
  EXPECT_FALSE(keys_left());
  EXPECT_EQ(RELTAB.count, 0);
  EXPECT_EQ(ATTTAB.count, 0);
  EXPECT_EQ(define::TableWork.colCount, 0);
}

}  // namespace
