// Field editor: a field longer than the rest of its row goes on at column 1
// of the next row; a field that ends at column 80 does not.
#include <string>

#include "host/terminal/video.h"
#include "kbd_env.h"
#include "ui/input/input.h"
#include "ui/screen/screen.h"

namespace {

using uitest::UiEnv;

std::string cells(int row, int col, int n) {
  std::string s;
  for (int c = col; c < col + n; ++c) s += static_cast<char>(host::read_cell(row - 1, c - 1).ch);
  return s;
}

TEST_F(UiEnv, LongFieldWrapsOntoTheNextRow) {
  char buf[160];
  std::string typed(85, 'a');
  typed[79] = 'Y';  // the last character of row 18
  typed[80] = 'Z';  // the first of row 19
  text_keys(typed + "\r");
  ui::setcur(18, 1);
  int len = 0, key = -1;
  ui::readxx(buf, 160, len, key, 0x70, 0);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(len, 85);
  EXPECT_EQ(cells(18, 80, 1), "Y");
  EXPECT_EQ(cells(19, 1, 5), "Zaaaa");
  // The cursor followed onto the second row.
  int row = 0, col = 0;
  ui::getcur(row, col);
  EXPECT_EQ(row, 19);
  EXPECT_EQ(col, 6);
}

TEST_F(UiEnv, FieldEndingAtColumn80StaysOnItsRow) {
  char buf[8];
  text_keys("ABCDEFGH\r");
  ui::setcur(5, 73);
  int len = 0, key = -1;
  ui::readxx(buf, 8, len, key, 0x70, 0);
  EXPECT_EQ(len, 8);
  EXPECT_EQ(cells(5, 73, 8), "ABCDEFGH");
  EXPECT_EQ(cells(6, 1, 1), " ");
  int row = 0, col = 0;
  ui::getcur(row, col);
  EXPECT_EQ(row, 5);
  EXPECT_EQ(col, 80);
}

}  // namespace
