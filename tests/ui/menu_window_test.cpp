// Flowing menus in a window: neighbour search in six directions and the
// scrolling of the window by gotoix.
#include <cstdio>
#include <string>
#include <vector>

#include "kbd_env.h"
#include "ui/menus/menu.h"
#include "ui/screen/screen.h"

namespace {

using uitest::UiEnv;

class MenuWindow : public UiEnv {
 protected:
  // `n` names of `width` characters: NAME0001...
  static void names(int n, int width, int top, int window) {
    ui::inmenu("LIST", 4, top, 0, 0, 1, window);
    for (int i = 1; i <= n; ++i) {
      char buf[40];
      std::snprintf(buf, sizeof buf, "NAME%04d", i);
      std::string s = buf;
      s.resize(static_cast<size_t>(width), '.');
      ui::ldmenu(s.c_str(), width, i);
    }
  }
  static int pick(int start) {
    int choice = start, key = -1;
    char text[80];
    ui::picks(choice, key, text);
    return choice;
  }
  static std::string name(int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "NAME%04d", i);
    return buf;
  }
};

// 20 names of 8 characters: seven a row at columns 4, 14, ..., 64; rows 1
// (items 1-7), 2 (8-14) and 3 (15-20).
TEST_F(MenuWindow, NeighbourTable) {
  names(20, 8, 2, 10);
  ASSERT_EQ(ui::mnurow(7), 1);
  ASSERT_EQ(ui::mnucol(7), 64);
  ASSERT_EQ(ui::mnurow(8), 2);
  ASSERT_EQ(ui::MNUDEF.last_row, 3);
  ASSERT_EQ(ui::MNUDEF.rows_used, 3);
  struct Case {
    int item, direction, expect;
  };
  const Case cases[] = {
      {9, 1, 2},    // up: the item above
      {2, 1, 16},   // up on the first row: wraps to the last row
      {2, 2, 9},    // down
      {20, 2, 6},   // down on the last row: wraps to the first row
      {14, 2, 7},   // down with nothing below at that column: wraps
      {16, 3, 2},   // page up: rows used (3) up, at least row 1
      {2, 4, 16},   // page down: at most the last row
      {14, 4, 14},  // page down with nothing below: searches from row 2 again
      {12, 5, 8},   // ctrl-left: first item of the row
      {9, 6, 14},   // ctrl-right: last item of the row
      {20, 6, 20},
      {1, 5, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ui::gotocl(c.item, c.direction), c.expect)
        << "item " << c.item << " direction " << c.direction;
}

TEST_F(MenuWindow, NumberedUpAndDownWrap) {
  ui::inmenu("", 0, 3, 0, 0, 2, 10);
  for (int i = 1; i <= 4; ++i) ui::ldmenu("OPTION", 6, i);
  EXPECT_EQ(ui::gotocl(1, 1), 4);
  EXPECT_EQ(ui::gotocl(4, 2), 1);
  EXPECT_EQ(ui::gotocl(2, 2), 3);
}

TEST_F(MenuWindow, PageDownEndsWhereNoItemLiesBelow) {
  // Row 1: a long item and a short one far right; rows 2 and 3 hold one
  // item each at column 4.  Page down from the right-hand item finds
  // nothing at its column on any row.
  ui::inmenu("", 0, 3, 0, 0, 1, 1);
  ui::ldmenu(std::string(40, 'A').c_str(), 40, 1);
  ui::ldmenu(std::string(20, 'B').c_str(), 20, 2);
  ui::ldmenu(std::string(60, 'C').c_str(), 60, 3);
  ui::ldmenu(std::string(60, 'D').c_str(), 60, 4);
  ASSERT_EQ(ui::mnurow(2), 1);
  ASSERT_EQ(ui::mnurow(4), 3);
  EXPECT_EQ(ui::gotocl(2, 4), 4);
}

// 30 names of 18 characters, three a row: 10 rows in a 5-row window whose
// box starts on row 3 (window rows on screen rows 4-8).
class Scrolling : public MenuWindow {
 protected:
  void SetUp() override {
    MenuWindow::SetUp();
    names(30, 18, 3, 5);
    ASSERT_EQ(ui::MNUDEF.last_row, 10);
    ASSERT_EQ(ui::MNUDEF.rows_used, 5);
  }
  static std::string at(int row, int col) { return row_text(row, col, col + 7); }
};

TEST_F(Scrolling, OnlyTheWindowIsDrawn) {
  keys({13});
  EXPECT_EQ(pick(1), 1);
  EXPECT_EQ(at(4, 4), name(1));
  EXPECT_EQ(at(8, 44), name(15));
  EXPECT_EQ(ch_at(9, 1), 200);  // the box ends below the window
  // Its bottom line says that rows below are hidden (a down arrow near its
  // end), its top line that none above are.
  std::string bottom(77, '\xCD');
  bottom[74] = '\x1F';
  EXPECT_EQ(row_text(9, 2, 78), bottom);
  EXPECT_EQ(ch_at(3, 76), 0xCD);
}

TEST_F(Scrolling, MovingDownScrollsOneRow) {
  keys({0, 80, 0, 80, 0, 80, 0, 80, 0, 80, 13});
  EXPECT_EQ(pick(1), 16);
  EXPECT_EQ(ui::MNUDEF.first_visible, 2);
  EXPECT_EQ(at(4, 4), name(4));
  EXPECT_EQ(at(7, 44), name(15));
  EXPECT_EQ(at(8, 4), name(16));
  EXPECT_EQ(at(8, 44), name(18));
  EXPECT_EQ(ch_at(8, 1), 186);  // the frame is not scrolled away
  EXPECT_EQ(ch_at(8, 79), 186);
  // Rows are hidden above and below: both lines of the frame say so.
  EXPECT_EQ(ch_at(3, 76), 0x1E);
  EXPECT_EQ(ch_at(9, 76), 0x1F);
}

TEST_F(Scrolling, StartingChoiceBelowTheWindowIsBroughtIntoView) {
  keys({13});
  EXPECT_EQ(pick(30), 30);
  EXPECT_EQ(ui::MNUDEF.first_visible, 6);
  // The last row is in view: only rows above are hidden.
  EXPECT_EQ(ch_at(3, 76), 0x1E);
  EXPECT_EQ(ch_at(9, 76), 0xCD);
  EXPECT_EQ(at(4, 4), name(16));
  EXPECT_EQ(at(8, 4), name(28));
  EXPECT_EQ(at(8, 24), name(29));
  EXPECT_EQ(at(8, 44), name(30));
  EXPECT_EQ(row_text(8, 62, 78), std::string(17, ' '));
}

TEST_F(Scrolling, PagingKeepsTheCursorRowAndHomeGoesBack) {
  keys({0, 81, 13});
  EXPECT_EQ(pick(1), 16);
  EXPECT_EQ(ui::MNUDEF.first_visible, 6);  // item 16 stays on the top row
  EXPECT_EQ(at(4, 4), name(16));
  EXPECT_EQ(at(8, 24), name(29));

  keys({0, 81, 0, 71, 13});
  EXPECT_EQ(pick(1), 1);
  EXPECT_EQ(ui::MNUDEF.first_visible, 1);
  EXPECT_EQ(at(4, 4), name(1));
  EXPECT_EQ(at(8, 44), name(15));
}

TEST_F(Scrolling, EndThenUpScrollsBack) {
  keys({0, 79, 0, 72, 0, 72, 0, 72, 0, 72, 0, 72, 13});
  int c = pick(1);
  EXPECT_EQ(ui::mnurow(c), 5);
  EXPECT_EQ(ui::MNUDEF.first_visible, 5);
  EXPECT_EQ(at(4, 4), name(13));
  EXPECT_EQ(at(8, 24), name(26));
}

TEST_F(Scrolling, GotoixWithoutScrollingReportsHiddenItems) {
  keys({13});
  pick(1);
  int hidden = 1;
  ui::gotoix(16, 0, hidden);
  EXPECT_EQ(hidden, 1);
  hidden = 1;
  ui::gotoix(15, 0, hidden);
  EXPECT_EQ(hidden, 0);
  int r = 0, c = 0;
  ui::getcur(r, c);
  EXPECT_EQ(r, 8);
  EXPECT_EQ(c, 44);
}

}  // namespace
