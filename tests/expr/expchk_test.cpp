// The type check: the operator tables for all 36 pairs of classes under
// each of the six binary operators and unary minus, through the parser,
// with the refusal's parameters; and the text shown again by expprt.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "expr/parse/exppar.h"
#include "expr/eval/expval.h"
#include "expr_env.h"

namespace {

using namespace expr;
using exprtest::slot;

// Columns of ITEMS by class: INTEGER, REAL, TEXT, DATE, TIME, CURRENCY.
const char* const kColumn[6] = {"QTY", "PRICE", "NAME", "DAY", "HOUR", "COST"};
// Shares its index with kColumn and with the rows and columns of OpTable: index i stands for type
// code i + 1, so a new order here must be made in all three and in letter_type.
const char* const kTypeName[6] = {"INTEGER", "REAL", "TEXT", "DATE", "TIME", "CURRENCY"};

// Expected result of left (row) op right (column) as letters I R T D t C,
// "." where the pair is refused.
struct OpTable {
  char op;
  // Text a refusal puts in message slot 1. "+" and "&" share one, as do "*" and "%", so only the
  // traced expression tells those failures apart.
  const char* desc;
  const char* rows[6];
};

// Read rows[left][right]. Under "-", row 3 is "D..I..": DATE - INTEGER gives DATE and DATE - DATE
// gives INTEGER, while INTEGER - DATE (row 0, column 3) is refused.
const OpTable kTables[] = {
    {'+', "adding", {"IR.DtC", "RR...C", "..T...", "D.....", "t.....", "CC...C"}},
    {'&', "adding", {"......", "......", "..T...", "......", "......", "......"}},
    {'-', "subtracting", {"IR...C", "RR...C", "......", "D..I..", "t...I.", "CC...C"}},
    {'*', "multiplying", {"IR...C", "RR...C", "......", "......", "......", "CC...R"}},
    {'/', "dividing", {"RR...R", "RR...R", "......", "......", "......", "CC...R"}},
    {'%', "multiplying", {"RR...C", "RR...C", "......", "......", "......", "......"}},
    {'^', "raising to a power", {"RR....", "RR....", "......", "......", "......", "......"}},
};

// Case matters: "T" is TEXT (3) and "t" is TIME (5). The 0 returned for "." marks a refused pair.
int letter_type(char c) {
  switch (c) {
    case 'I': return 1;
    case 'R': return 2;
    case 'T': return 3;
    case 'D': return 4;
    case 't': return 5;
    case 'C': return 6;
    default: return 0;
  }
}

class ExpChk : public exprtest::ExprTest {
 protected:
  // Gives the type code when the parse succeeds, otherwise the message number negated, so one
  // comparison covers both outcomes. message() also clears the recorded number, which keeps one
  // refusal from showing up in the next step.
  int check(const std::string& text) {
    int type = 0, st = 0;
    expbld(text.data(), static_cast<int>(text.size()), 1, type, st);
    return st == 0 ? type : -message();
  }
};

TEST_F(ExpChk, EveryPairUnderEveryOperator) {
  for (const OpTable& t : kTables) {
    for (int l = 0; l < 6; ++l) {
      for (int r = 0; r < 6; ++r) {
        const std::string text = std::string("'") + kColumn[l] + "' " + t.op + " '" + kColumn[r] + "'";
        SCOPED_TRACE(text);
        const int want = letter_type(t.rows[l][r]);
        const int got = check(text);
        if (want != 0) {
          EXPECT_EQ(got, want);
          EXPECT_EQ(EXPWRK.type, want);  // stored with the expression
          continue;
        }
        EXPECT_EQ(got, -2151);
        EXPECT_EQ(slot(0), kTypeName[l]);
        EXPECT_EQ(slot(1), t.desc);
        EXPECT_EQ(slot(2), kTypeName[r]);
        // A refused expression must leave no type behind in the shared work area.
        EXPECT_EQ(EXPWRK.type, 0);
      }
    }
  }
}

TEST_F(ExpChk, UnaryMinus) {
  const char* want = "IR...C";
  for (int c = 0; c < 6; ++c) {
    const std::string text = std::string("-'") + kColumn[c] + "'";
    SCOPED_TRACE(text);
    const int w = letter_type(want[c]);
    if (w != 0) {
      EXPECT_EQ(check(text), w);
    } else {
      EXPECT_EQ(check(text), -2151);
      EXPECT_EQ(slot(1), "negating");
      // The only operand is reported in slot 2, where a binary operator reports its right operand.
      EXPECT_EQ(slot(2), kTypeName[c]);
    }
  }
}

TEST_F(ExpChk, DoubleCountsAsRealAndFunctionsGiveTheirClass) {
  EXPECT_EQ(check("BIG * COST"), 6);
  EXPECT_EQ(check("BIG ^ QTY"), 2);
  EXPECT_EQ(check("AVG(QTY, COST)"), 6);
  EXPECT_EQ(check("AVG(DAY, DAY)"), 4);
  EXPECT_EQ(check("AVG(DAY, QTY)"), -2154);
  EXPECT_EQ(slot(0), "AVG");
  // REAL + DATE is refused in the table for "+", so a DATE result shows that ROUND gives INTEGER
  // here.
  EXPECT_EQ(check("ROUND(PRICE) + DAY"), 4);
  EXPECT_EQ(check("LEN(NAME) * 2"), 1);
  EXPECT_EQ(check("MID(NAME, 1, 2) & CODE"), 3);
}

TEST_F(ExpChk, ExpprtShowsTheTextThatParsesAgainToTheSameExpression) {
  const char* texts[] = {
      "'PRICE' * 1.5 + TAX",
      "-2^2",
      "\"Mr \" & NAME",
      "ABS(-QTY) + MAX(1, 2.5, QTY)",
      "MID(NAME, 2, 3) & CODE",
      ".PI * 2 + TODAY - DAY",
      "  (QTY + 1) * (QTY - 1)",
      "'DAY' - TODAY",
      "UNKNOWN & 'NAME'",
      "\"\" & NAME",
  };
  for (const char* t : texts) {
    SCOPED_TRACE(t);
    ASSERT_GT(check(t), 0);
    // A copy is needed because parsing the shown text overwrites EXPWRK.
    const ExpWrk first = EXPWRK;
    char buf[200];
    // On entry len is the room in buf; expprt replaces it with the number of characters written.
    int len = sizeof buf, st = 0;
    expprt(buf, len, st);
    ASSERT_EQ(st, 0);
    const std::string shown(buf, static_cast<size_t>(len));
    ASSERT_GT(check(shown), 0) << shown;
    ASSERT_EQ(EXPWRK.ntok, first.ntok) << shown;
    // Tokens, slots and reference names are compared, not the source text, which may differ: a
    // bare QTY comes back as 'QTY'.
    EXPECT_EQ(std::memcmp(EXPWRK.tok, first.tok, sizeof(Token) * first.ntok), 0) << shown;
    EXPECT_EQ(EXPWRK.nslot, first.nslot);
    EXPECT_EQ(std::memcmp(EXPWRK.slot, first.slot, 8u * first.nslot), 0) << shown;
    ASSERT_EQ(EXPWRK.nref, first.nref);
    for (int i = 0; i < first.nref; ++i) EXPECT_EQ(std::memcmp(EXPWRK.ref[i].name, first.ref[i].name, 8), 0);
  }
}

TEST_F(ExpChk, ExpprtUsesCurrentNames) {
  ASSERT_EQ(check("'PRICE' * 2 + QTY + .PI"), 2);
  char buf[80];
  int len = sizeof buf, st = 0;
  expprt(buf, len, st);
  EXPECT_EQ(std::string(buf, static_cast<size_t>(len)), "'PRICE' * 2 + 'QTY' + .PI");
  // The column is renamed: in the catalog, and in the expression's
  // references as the column screen does.
  core::setfield(storage::ATTTAB.name[2], 8, "UNITPR");
  core::setfield(EXPWRK.ref[0].name, 8, "UNITPR");
  const ExpWrk before = EXPWRK;
  // The first call left len at 25, the length of its text. The new name is one character longer,
  // so without this reset the 26 characters would not fit.
  len = sizeof buf;
  expprt(buf, len, st);
  const std::string shown(buf, static_cast<size_t>(len));
  EXPECT_EQ(shown, "'UNITPR' * 2 + 'QTY' + .PI");
  ASSERT_EQ(check(shown), 2);
  // Tokens refer to a column by its reference number, so the rename leaves them unchanged.
  EXPECT_EQ(std::memcmp(EXPWRK.tok, before.tok, sizeof(Token) * before.ntok), 0);
  // Word 6 is where PRICE lies in the row: the new name still finds the same column.
  EXPECT_EQ(EXPWRK.ref[0].position, 6);
}

TEST_F(ExpChk, ExpprtCapacityExactlyAndOneShort) {
  ASSERT_EQ(check("'PRICE' * 2"), 2);
  char buf[11];
  int len = 11, st = 0;  // "'PRICE' * 2" is 11 characters
  expprt(buf, len, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(len, 11);
  // One character less than the text needs: the call must refuse with a status and a message.
  len = 10;
  expprt(buf, len, st);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(message(), 2159);
}

}  // namespace
