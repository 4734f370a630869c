// The row layout of the table on the column screen: words per column, word
// positions as running sums, the row, fixed and computed counts, and the
// what-if size of one column; the type text under a column name.
#include <gtest/gtest.h>

#include <string>

#include "define/tables/tablework.h"
#include "core/shared.h"
#include "shell/reset.h"
#include "core/text.h"

namespace {

using define::TableWork;

struct Col {
  const char* name;
  int type;
  int length;
};

void lay(std::initializer_list<Col> cols) {
  define::reset_tablework();
  int i = 0;
  for (const Col& c : cols) {
    ++i;
    core::setfield(TableWork.colName[i], 8, c.name);
    TableWork.colType[i] = static_cast<int16_t>(c.type);
    TableWork.colLength[i] = static_cast<int16_t>(c.length);
  }
  TableWork.colCount = static_cast<int16_t>(i);
  define::sctabl();
}

TEST(Layout, WordsPerColumnByType) {
  struct Case {
    int type, length, words;
  } cases[] = {
      {1, 1, 2},  {2, 1, 2},  {4, 1, 2},  {5, 1, 2},  {6, 1, 4},   {7, 1, 4},    {8, 1, 4},
      {3, 1, 2},  {3, 3, 2},  {3, 4, 2},  {3, 5, 3},  {3, 20, 10}, {3, 1500, 750},
      {-6, 1, 4}, {-3, 9, 5}, {-1, 1, 2}, {0, 0, 2},  // a position without a type
  };
  for (const Case& c : cases)
    EXPECT_EQ(define::tablen(c.type, c.length), c.words) << c.type << " " << c.length;
}

TEST(Layout, PositionsAreRunningSumsAndVartextKeepsTwoFixedWords) {
  lay({{"NAME", 3, 20}, {"BAL", 6, 1}, {"NOTE", 8, 1}, {"DBL", -6, 1}, {"MEMO", 8, 1}});
  const int16_t expected[] = {0, 1, 11, 15, 17, 21};
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(TableWork.colWordPos[i], expected[i]) << i;
  EXPECT_EQ(TableWork.fixedWords, 22);
  EXPECT_EQ(TableWork.rowWords, 26);  // two more words for each VARTEXT
  EXPECT_EQ(TableWork.computedCount, 1);
}

TEST(Layout, AnEmptyTableHasNoWords) {
  lay({});
  EXPECT_EQ(TableWork.rowWords, 0);
  EXPECT_EQ(TableWork.fixedWords, 0);
  EXPECT_EQ(TableWork.computedCount, 0);
}

TEST(Layout, SizeIfOneColumnTookOtherWords) {
  lay({{"A", 3, 100}, {"B", 1, 1}, {"C", 7, 1}});
  EXPECT_EQ(define::sztabl(2, 2), 50 + 2 + 4);
  EXPECT_EQ(define::sztabl(1, 750), 750 + 2 + 4);
  EXPECT_EQ(define::sztabl(4, 10), 50 + 2 + 4 + 10);  // a new position after the last
}

TEST(Layout, TypeTextCarriesTheTextLengthAtItsEnd) {
  shell::reset_all();
  const char* names[9] = {"INTEGER", "REAL", "TEXT", "DATE", "TIME", "CURRENCY", "DOUBLE", "VARTEXT", "COMPUTED"};
  for (int k = 0; k < 9; ++k) core::setfield(core::TYPNAM[k], 8, names[k]);
  struct Case {
    int type, length;
    const char* text;
  } cases[] = {
      {3, 1, "TEXT   1"}, {3, 20, "TEXT  20"}, {3, 999, "TEXT 999"}, {3, 1500, "TEXT1500"},
      {-3, 12, "TEXT  12"}, {6, 1, "CURRENCY"}, {-6, 1, "CURRENCY"}, {8, 1, "VARTEXT "},
      {0, 0, "        "},
  };
  for (const Case& c : cases) {
    char out[8];
    define::typtxt(c.type, c.length, out);
    EXPECT_EQ(std::string(out, 8), c.text) << c.type << " " << c.length;
  }
}

}  // namespace
