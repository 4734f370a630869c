// Computed columns on the column screen: the expression and its result
// type, the reference rule (also for a column put back from the removed
// list), columns a later computed column uses (frozen type, no VARTEXT, no
// delete, renames carried into the expression, the rename check), and the
// expression store kept in step with the positions.
#include "table_env.h"

#include <algorithm>

#include "define/tables/attfil.h"
#include "define/tables/exprlink.h"
#include "expr/store/expwrk.h"
#include "expr/gvars/gvar.h"
#include "ui/menus/menu.h"

namespace {

using namespace tabletest;
using define::TableWork;

class ComputedTest : public TableEnv {
 protected:
  void SetUp() override {
    TableEnv::SetUp();
    expr::gvinit();  // TODAY, NOW and PI
    TableWork.tableNo = 0;
    core::setfield(TableWork.tableName, 8, "T");
    ASSERT_EQ(define::ldrel(), 0);
  }
  static bool attfil(const std::string& k) { return run(k, [] { define::ATTFIL(); }); }
};

TEST_F(ComputedTest, ExpressionGivesTheResultTypeAndIsStored) {
  ASSERT_TRUE(attfil("BAL" + kEnter + "C" + kEnter + kEnter + computed("DBL", "'BAL'*2") + kEsc));
  EXPECT_FALSE(keys_left());
  ASSERT_EQ(TableWork.colCount, 2);
  EXPECT_EQ(TableWork.colType[2], -6);  // CURRENCY, the expression's own type
  EXPECT_EQ(TableWork.colLength[2], 1);
  EXPECT_EQ(TableWork.colWordPos[2], 5);
  EXPECT_EQ(TableWork.computedCount, 1);
  EXPECT_EQ(TableWork.exprHandle[2], 1);
  EXPECT_EQ(TableWork.exprChanged[2], 1);
  EXPECT_EQ(text_of(2), "'BAL'*2");
  EXPECT_EQ(expr::EXPCTL.count, 1);
  // The computed marker stands left of the type text.
  bool marked = false;
  for (const auto& s : all_screens())
    if (s.rows[9].find("=CURRENCY") != std::string::npos) marked = true;
  EXPECT_TRUE(marked);
}

TEST_F(ComputedTest, ResultTypeMenuOffersTextAndTheAllowedConversions) {
  // TODAY + 1 is a DATE: TEXT and DATE are offered, no number, no TIME.
  // Esc on the menu goes back to the text, Esc there to the name.
  ASSERT_TRUE(attfil("X" + kEnter + kEnd + kEnter + "TODAY+1" + kEnter + kEsc + kEsc + kEsc));
  EXPECT_FALSE(keys_left());
  EXPECT_EQ(menu_items(), (std::vector<std::string>{"TEXT", "DATE"}));
  EXPECT_EQ(TableWork.colCount, 0);  // nothing was kept
  EXPECT_EQ(expr::EXPCTL.count, 0);
}

TEST_F(ComputedTest, ComputedTextColumnAsksItsLengthAndEscThereReleasesTheExpression) {
  ASSERT_TRUE(attfil(integer("A") + "S" + kEnter + kEnd + kEnter + "'A'+1" + kEnter + kHome + kEnter +
                     kEsc + kEsc));
  EXPECT_FALSE(keys_left());
  EXPECT_EQ(TableWork.colCount, 1);
  EXPECT_EQ(TableWork.exprHandle[2], 0);
  EXPECT_EQ(expr::EXPCTL.count, 0);
  // And taken: TEXT 12 (the screen now starts on the table name).
  ASSERT_TRUE(attfil(kEnter + kTab + "S" + kEnter + kEnd + kEnter + "'A'+1" + kEnter + kHome + kEnter + "12" + kEnter +
                     kEnter + kEsc));
  EXPECT_EQ(TableWork.colType[2], -3);
  EXPECT_EQ(TableWork.colLength[2], 12);
  EXPECT_EQ(expr::EXPCTL.count, 1);
}

TEST_F(ComputedTest, ForwardReferenceIsRefused) {
  // X and Y, then X made computed from Y (a later position): 261, and
  // the text is asked again.
  ASSERT_TRUE(attfil(integer("X") + integer("Y") + kHome + "X" + kEnter + kEnd + kEnter + "'Y'+1" + kEnter +
                     kAck + kEsc + kEsc));
  EXPECT_FALSE(keys_left());
  EXPECT_TRUE(shown(261));
  EXPECT_EQ(TableWork.colType[1], 1);
  EXPECT_EQ(expr::EXPCTL.count, 0);
}

// A column that names itself is refused as a forward reference: 261, not
// the unknown-name message 288.
TEST_F(ComputedTest, ASelfReferenceGets261) {
  ASSERT_TRUE(attfil(integer("X") + kHome + "X" + kEnter + kEnd + kEnter + "'X'+1" + kEnter + kAck + kEsc + kEsc));
  EXPECT_TRUE(shown(261));
  EXPECT_FALSE(shown(288));
  EXPECT_EQ(TableWork.colType[1], 1);
  EXPECT_EQ(expr::EXPCTL.count, 0);
}

TEST_F(ComputedTest, ColumnUsedByALaterComputedColumnIsFrozen) {
  ASSERT_TRUE(attfil(integer("A") + computed("B", "'A'*2") + kEsc));
  ASSERT_EQ(TableWork.colType[2], -1);
  EXPECT_EQ(define::chkatt(1), -1);
  EXPECT_EQ(define::chkatt(2), 0);
  // Its type menu holds only its type (no VARTEXT, no other type).
  int code = 0;
  ASSERT_TRUE(run(kEsc, [&] { define::attfil::type_menu(1, code); }));
  EXPECT_EQ(menu_items(), (std::vector<std::string>{"INTEGER"}));
  // It cannot be deleted: 325 names it.
  ASSERT_TRUE(attfil(kEnter + kF2 + kAck + kEsc));
  EXPECT_TRUE(shown(325));
  EXPECT_EQ(TableWork.colCount, 2);
  EXPECT_EQ(define::RemovedColumnList.count, 0);
}

TEST_F(ComputedTest, RenameIsCarriedIntoTheExpression) {
  ASSERT_TRUE(attfil(integer("A") + computed("B", "'A'*2") + kEsc));
  // Back on A (the screen opens on the table name), renamed to AMOUNT.
  ASSERT_TRUE(attfil(kEnter + "AMOUNT" + kEnter + kEnter + kEnter + kEsc));
  EXPECT_FALSE(keys_left());
  EXPECT_EQ(std::string(TableWork.colName[1], 8), n8("AMOUNT"));
  EXPECT_EQ(text_of(2), "'AMOUNT'*2");
}

TEST_F(ComputedTest, RenameRefusedWhenTheComputedColumnIsSharedWithAnotherTable) {
  // Another table has a column named B.
  int t = ++storage::RELTAB.count;
  core::setfield(storage::RELTAB.name[t], 8, "OTHER");
  storage::RELTAB.first_col[t] = 1;
  storage::RELTAB.col_count[t] = 1;
  storage::ATTTAB.count = 1;
  core::setfield(storage::ATTTAB.name[1], 8, "Q");
  storage::ATTTAB.type[1] = 1;
  storage::ATTTAB.length[1] = 1;
  ASSERT_TRUE(attfil(integer("A") + computed("B", "'A'*2") + kEsc));
  core::setfield(storage::ATTTAB.name[1], 8, "B");
  ASSERT_TRUE(attfil(kEnter + "AMOUNT" + kEnter + kAck + kEsc));
  EXPECT_FALSE(keys_left());
  EXPECT_TRUE(shown(340));
  EXPECT_EQ(std::string(TableWork.colName[1], 8), n8("A"));
  EXPECT_EQ(text_of(2), "'A'*2");
}

TEST_F(ComputedTest, ReinsertionBeforeTheColumnsItUsesIsCheckedAgain) {
  // B computed from A is removed, a blank position opened before A, and B
  // offered back there: A would follow it, so 261 refuses and B stays in
  // the list.  Then End (after A) and Enter: taken there, with its
  // expression.
  ASSERT_TRUE(attfil(integer("A") + computed("B", "'A'*2") + kLeft + kF2 + kHome + kF1 + kEnter + kEnter + kAck +
                     kEnd + kEnter + kEnter + kEsc));
  EXPECT_FALSE(keys_left());
  EXPECT_TRUE(shown(261));
  EXPECT_EQ(define::RemovedColumnList.count, 0);
  ASSERT_EQ(TableWork.colCount, 3);
  EXPECT_EQ(std::string(TableWork.colName[2], 8), n8("A"));
  EXPECT_EQ(std::string(TableWork.colName[3], 8), n8("B"));
  EXPECT_EQ(TableWork.colType[3], -1);
  EXPECT_EQ(text_of(3), "'A'*2");
  EXPECT_EQ(TableWork.exprChanged[3], 1);
  EXPECT_EQ(expr::EXPCTL.count, 1);
}

TEST_F(ComputedTest, HandlesFollowWhenAnEarlierExpressionGoes) {
  ASSERT_TRUE(attfil(integer("A") + computed("B", "'A'+1") + computed("C", "'A'+2") + kEsc));
  ASSERT_EQ(TableWork.exprHandle[2], 1);
  ASSERT_EQ(TableWork.exprHandle[3], 2);
  // B is deleted (its expression leaves the store); C's handle moves down.
  ASSERT_TRUE(attfil(kEnter + kRight + kF2 + kEsc));
  EXPECT_EQ(expr::EXPCTL.count, 1);
  EXPECT_EQ(std::string(TableWork.colName[2], 8), n8("C"));
  EXPECT_EQ(TableWork.exprHandle[2], 1);
  EXPECT_EQ(text_of(2), "'A'+2");
  EXPECT_EQ(TableWork.computedCount, 1);
}

// The type menu offers the computed entry while the table has at most 20
// other computed columns: a 21st is defined, a 22nd is not offered.  A
// removed computed column is put back only while the table has fewer than
// 20 (327), so with 21 it cannot come back.
TEST_F(ComputedTest, TwentyOneComputedColumnsAndNoMore) {
  std::string k = integer("A");
  for (int c = 1; c <= 21; ++c) k += computed("C" + std::to_string(c), "'A'+" + std::to_string(c));
  // The 22nd: the type menu has no computed entry (End picks VARTEXT).
  k += "X" + kEnter + kEnd + kEnter;
  // C21 is removed (X moves onto its position) and X made computed in its
  // stead; C21 cannot come back.
  k += kLeft + kLeft + kF2 + "X" + kEnter + kEnd + kEnter + "'A'*3" + kEnter + kEnter + kEnter;
  k += kEnter + kEnter + kAck + kEsc;
  ASSERT_TRUE(attfil(k));
  EXPECT_FALSE(keys_left());
  EXPECT_TRUE(shown(327));
  EXPECT_EQ(TableWork.computedCount, 21);
  EXPECT_EQ(define::RemovedColumnList.count, 1);
  EXPECT_EQ(expr::EXPCTL.count, 21);
  EXPECT_EQ(std::string(TableWork.colName[22], 8), n8("X"));
  EXPECT_EQ(TableWork.colType[22], -1);
  EXPECT_EQ(text_of(22), "'A'*3");
}

// Putting a removed computed column back, at the exact limit: with 19 other
// computed columns it comes back, with 20 it is refused (327).
TEST_F(ComputedTest, ARemovedComputedColumnComesBackOnlyBelowTwenty) {
  for (int others : {19, 20}) {
    SCOPED_TRACE(others);
    TableWork.tableNo = 0;
    core::setfield(TableWork.tableName, 8, "T");
    ASSERT_EQ(define::ldrel(), 0);
    new_screens();
    std::string k = integer("A");
    for (int c = 1; c <= others + 1; ++c) k += computed("C" + std::to_string(c), "'A'+" + std::to_string(c));
    // The last is removed, then put back at the blank position after the others.
    k += kLeft + kF2 + kEnd + kEnter + kEnter;
    if (others == 20) k += kAck;
    k += kEsc;
    ASSERT_TRUE(attfil(k));
    EXPECT_FALSE(keys_left());
    EXPECT_EQ(shown(327), others == 20);
    EXPECT_EQ(TableWork.computedCount, 20);
    EXPECT_EQ(define::RemovedColumnList.count, others == 20 ? 1 : 0);
  }
}

// An expression the store cannot take (2138: the store holds the most it
// can) makes no computed column: the column is not kept, and the others
// keep their expressions.
TEST_F(ComputedTest, AnExpressionTheStoreRefusesMakesNoColumn) {
  ASSERT_TRUE(attfil(integer("A") + computed("B", "'A'+1") + kEsc));
  ASSERT_EQ(expr::EXPCTL.count, 1);
  // The store filled up with expressions of its own.
  while (expr::EXPCTL.count < expr::kMaxStored) {
    int type = 0, handle = 0;
    ASSERT_EQ(define::build_expr("1", 1, type), 0);
    ASSERT_EQ(define::store_expr(handle), 0);
  }
  new_screens();
  // C, computed 'A'+2: refused when it is stored; Esc at the expression,
  // Esc at the name.
  ASSERT_TRUE(attfil(kEnter + kRight + kRight + "C" + kEnter + kEnd + kEnter + "'A'+2" + kEnter + kEnter + kAck +
                     kEsc + kEsc));
  EXPECT_FALSE(keys_left());
  EXPECT_TRUE(shown(2138));
  EXPECT_EQ(TableWork.colCount, 2);
  EXPECT_EQ(TableWork.computedCount, 1);
  EXPECT_EQ(expr::EXPCTL.count, expr::kMaxStored);
  EXPECT_EQ(TableWork.exprHandle[2], 1);
  EXPECT_EQ(text_of(2), "'A'+1");
}

// A rename reaches every later computed column that uses the column, each
// in its own expression.
TEST_F(ComputedTest, ARenameReachesEachLaterExpressionInItsOwnText) {
  ASSERT_TRUE(attfil(integer("A") + computed("B", "'A'*2") + computed("C", "'A'+1") + kEsc));
  ASSERT_TRUE(attfil(kEnter + "AMOUNT" + kEnter + kEnter + kEnter + kEsc));
  EXPECT_FALSE(keys_left());
  EXPECT_EQ(text_of(2), "'AMOUNT'*2");
  EXPECT_EQ(text_of(3), "'AMOUNT'+1");
}

}  // namespace

namespace {

using namespace tabletest;
using define::TableWork;

class ComputedLength : public ComputedTest {};

// A computed TEXT column is offered the length its expression can give:
// the text column's length for UCASE, the sum of a join, the usual width
// of the type for a number made a text; Enter takes the offer.
TEST_F(ComputedLength, TextResultProposesWhatTheExpressionGives) {
  const struct {
    const char* expr;
    int length;
  } cases[] = {
      {"UCASE('NAME')", 20},
      {"'NAME' & 'CODE'", 24},
      {"'NAME' + \"!\"", 21},
      {"SUBSTR('NAME', 5, 1)", 5},
      {"'QTY' * 2", 10},  // an INTEGER as a text
      {"CHR('QTY')", 1},  // the shortest offer
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expr);
    ASSERT_EQ(define::ldrel(), 0);
    // NAME TEXT 20, CODE TEXT 3, QTY INTEGER, then the computed TEXT column;
    // the result type menu starts on the expression's own type, so Home
    // goes to TEXT.
    std::string k = "NAME" + kEnter + kEnter + "20" + kEnter + kEnter + "CODE" + kEnter + kEnter + "3" + kEnter +
                    kEnter + integer("QTY") + "C" + kEnter + kEnd + kEnter + c.expr + kEnter + kHome + kEnter;
    ASSERT_TRUE(attfil(k + kEnter + kEnter + kEsc));
    EXPECT_FALSE(keys_left());
    ASSERT_EQ(TableWork.colCount, 4);
    EXPECT_EQ(TableWork.colType[4], -3);
    EXPECT_EQ(TableWork.colLength[4], c.length);
    const std::string offer = "(proposed " + std::to_string(c.length) + ")";
    bool shown = false;
    for (const auto& s : all_screens())
      if (s.rows[14].find(offer) != std::string::npos) shown = true;
    EXPECT_TRUE(shown) << offer;
  }
}

}  // namespace
