// Menus: building (inmenu, ldmenu, ldmmsg, l8ndup), the box, numbered and
// flowing layouts, and every key picks handles.
#include <cstring>
#include <string>
#include <vector>

#include "kbd_env.h"
#include "host/testing.h"
#include "shell/globals.h"
#include "ui/input/input.h"
#include "ui/menus/menu.h"
#include "ui/screen/screen.h"

namespace {

using uitest::UiEnv;

// Each test builds a menu with one of these helpers, queues the raw key bytes, and then calls
// pick. The order matters because picks takes its keys from that queue, so a sequence must end in
// a key that leaves the menu, usually Enter (13).
class Menu : public UiEnv {
 protected:
  // Kind 2 gives one marked item per row inside a window of 10. The third argument of ldmenu is
  // the item's 1-based number, the same number that pick returns.
  static void numbered(int n, int top = 3) {
    ui::inmenu("CHOOSE", 6, top, 0, 0, 2, 10);
    for (int i = 1; i <= n; ++i) {
      std::string s = "ITEM " + std::to_string(i);
      ui::ldmenu(s.c_str(), static_cast<int>(s.size()), i);
    }
  }
  // Kind 1 lays the names out side by side. A nonzero keys_returned makes picks hand back keys
  // such as F1 with their code instead of treating them as letters to look up.
  static void flowing(const std::vector<std::string>& names, int top = 3, int window = 10,
                      int keys_returned = 0) {
    ui::inmenu("NAMES", 5, top, 0, keys_returned, 1, window);
    for (size_t i = 0; i < names.size(); ++i)
      ui::ldmenu(names[i].c_str(), static_cast<int>(names[i].size()), static_cast<int>(i + 1));
  }
  static std::string item_text(int i) {
    // The string is built from mnulen, so it does not depend on a terminator in buf. The longest
    // item these tests load is 80 characters, which just fits.
    char buf[80];
    ui::mnutxt(i, buf);
    return std::string(buf, static_cast<size_t>(ui::mnulen(i)));
  }
  // Runs picks; returns the choice.
  static int pick(int start, int* key = nullptr, char* text = nullptr) {
    // choice goes in as the starting item and comes out as the result. k starts at -1, which none
    // of the tests expects as a key code, so a key of 0 shows that picks really wrote it.
    int choice = start, k = -1;
    char dummy[80];
    ui::picks(choice, k, text ? text : dummy);
    if (key) *key = k;
    return choice;
  }
  static uint8_t normal() { return static_cast<uint8_t>(core::COLORS.attr); }
};

TEST_F(Menu, NumberedStartingChoiceIsCappedAtTheCount) {
  numbered(4);
  keys({13});
  int key = -1;
  EXPECT_EQ(pick(7, &key), 4);
  EXPECT_EQ(key, 0);
}

TEST_F(Menu, NumberedItemsAreDrawnWithTheirMarker) {
  numbered(4, 3);
  keys({13});
  pick(2);
  // widest 6 -> column (78 - 6) / 2 - 1 = 35; item i on row top + i + 1... top + i.
  EXPECT_EQ(row_text(4, 35, 45), "(1)  ITEM 1");
  EXPECT_EQ(row_text(7, 35, 45), "(4)  ITEM 4");
  // The highlighted item's marker is reversed, its text is not.
  EXPECT_EQ(attr_at(5, 35), ui::revatt(normal()));
  // Column 41 is the second letter of "ITEM 2", so it tests the text and not the marker.
  EXPECT_EQ(attr_at(5, 41), normal());
  EXPECT_EQ(attr_at(4, 35), normal());
}

TEST_F(Menu, DigitBeyondTheCountBeepsAndKeepsTheHighlight) {
  numbered(4);
  keys({'5', 13});
  int before = host::beep_count();
  EXPECT_EQ(pick(2), 2);
  EXPECT_EQ(host::beep_count() - before, 1);
}

TEST_F(Menu, DigitMovesAndLetterSelectsChoosesAtOnce) {
  numbered(4);
  keys({'3', 13});
  EXPECT_EQ(pick(1), 3);
  // The same menu is picked from again with the flag set. No Enter is queued this time: the digit
  // alone must end the choice, and the empty queue afterwards confirms it.
  ui::MNUDEF.letter_selects = 1;
  keys({'4'});
  EXPECT_EQ(pick(1), 4);
  EXPECT_EQ(host::kb_peek(), -1);
}

TEST_F(Menu, NumberedMenuBeepsAtLetters) {
  numbered(3);
  keys({'I', 13});
  int before = host::beep_count();
  EXPECT_EQ(pick(1), 1);
  EXPECT_EQ(host::beep_count() - before, 1);
}

TEST_F(Menu, FirstLetterCyclesThroughMatches) {
  flowing({"ALPHA", "BETA", "ABLE"});
  keys({'A', 13});
  char text[80];
  // The search starts behind the highlighted item, so from ALPHA (1) the letter A passes BETA and
  // lands on ABLE (3). A second A wraps round to ALPHA, as the next pick shows.
  EXPECT_EQ(pick(1, nullptr, text), 3);
  EXPECT_EQ(std::string(text, 5), "ABLE ");  // blank-filled to the widest item
  keys({'A', 'A', 13});
  EXPECT_EQ(pick(1), 1);
  // The collation compare folds case.
  keys({'b', 13});
  EXPECT_EQ(pick(1), 2);
}

TEST_F(Menu, FirstLetterWithNoMatchBeeps) {
  flowing({"ALPHA", "BETA"});
  keys({'Z', 13});
  int before = host::beep_count();
  EXPECT_EQ(pick(2), 2);
  EXPECT_EQ(host::beep_count() - before, 1);
}

TEST_F(Menu, FirstLetterSelectsAtOnceWhenAsked) {
  flowing({"ALPHA", "BETA", "GAMMA"});
  ui::MNUDEF.letter_selects = 1;
  keys({'G'});
  EXPECT_EQ(pick(1), 3);
}

// Names of 18 characters: three per row (columns 4, 24, 44).
std::vector<std::string> long_names(int n) {
  std::vector<std::string> v;
  for (int i = 1; i <= n; ++i) {
    char buf[32];
    // The two-digit number keeps each name at 18 characters (12 + 2 + 4) up to n = 99; the column
    // positions expected below depend on that width.
    std::snprintf(buf, sizeof buf, "NAME NUMBER %02d....", i);
    v.push_back(buf);
  }
  return v;
}

TEST_F(Menu, FlowingLayoutWrapsAtColumn75) {
  // Columns advance by 20, the width of 18 plus a gap of 2. The third name ends at column 61; a
  // fourth would start at 64 and end at 81, so it goes to the next row. Seven names therefore need
  // three rows.
  flowing(long_names(7));
  EXPECT_EQ(ui::mnucol(1), 4);
  EXPECT_EQ(ui::mnucol(2), 24);
  EXPECT_EQ(ui::mnucol(3), 44);
  EXPECT_EQ(ui::mnurow(3), 1);
  EXPECT_EQ(ui::mnurow(4), 2);
  EXPECT_EQ(ui::mnucol(4), 4);
  EXPECT_EQ(ui::MNUDEF.last_row, 3);
  EXPECT_EQ(ui::MNUDEF.rows_used, 3);
  EXPECT_EQ(ui::MNUDEF.widest, 18);
}

TEST_F(Menu, UpOnTheFirstRowWrapsToTheLastRow) {
  flowing(long_names(8));  // rows 1-3, the last holding items 7 and 8
  keys({0, 72, 13});
  int c = pick(2);
  EXPECT_EQ(ui::mnurow(c), 3);
}

TEST_F(Menu, MovementKeys) {
  struct Step {
    std::vector<int> raw;
    int start, expect;
  };
  // Eight names stand as 1-3, 4-6 and 7-8. Down from 2 gives 5, one row of three further on, and
  // Ctrl-Left from 6 gives 4, the first of its row.
  const Step steps[] = {
      {{0, 77}, 1, 2},  {{9}, 2, 3},      {{' '}, 8, 1},    // next, wrapping
      {{0, 75}, 1, 8},  {{0, 15}, 3, 2},                    // previous, wrapping
      {{0, 80}, 2, 5},  {{0, 72}, 5, 2},                    // down, up
      {{0, 71}, 6, 1},  {{0, 79}, 2, 8},                    // home, end
      {{0, 115}, 6, 4}, {{0, 116}, 4, 6},                   // row start, row end
  };
  for (const Step& s : steps) {
    // The menu is built afresh for each step, so no highlight or scroll position carries over from
    // the key before.
    flowing(long_names(8));
    for (int b : s.raw) keys({b});
    keys({13});
    EXPECT_EQ(pick(s.start), s.expect) << "key " << s.raw.back() << " from " << s.start;
  }
}

// The same keys in a numbered menu of five items, one item per row.
TEST_F(Menu, NumberedMenuKeys) {
  struct Step {
    std::vector<int> raw;
    int start, expect;
  };
  // With one item per row, the row-start and row-end keys leave item 3 where it is, and Right
  // moves like Down. All five items fit in the window of 10, so the page keys go straight to the
  // first or last item.
  const Step steps[] = {
      {{0, 72}, 3, 2},  {{0, 80}, 3, 4},   {{0, 72}, 1, 5},  {{0, 80}, 5, 1},   // up, down, wrapping
      {{0, 73}, 3, 1},  {{0, 81}, 3, 5},   {{0, 81}, 5, 5},                     // page up, page down
      {{0, 71}, 4, 1},  {{0, 79}, 2, 5},                                        // home, end
      {{0, 115}, 3, 3}, {{0, 116}, 3, 3},                                       // one item per row
      {{0, 77}, 5, 1},  {{9}, 3, 4},       {{' '}, 3, 4},                       // next
      {{0, 75}, 1, 5},  {{0, 15}, 3, 2},                                        // previous
      {{'5'}, 1, 5},    {{'1'}, 4, 1},                                          // digits
  };
  for (const Step& s : steps) {
    numbered(5);
    for (int b : s.raw) keys({b});
    keys({13});
    int key = -1;
    EXPECT_EQ(pick(s.start, &key), s.expect) << "key " << s.raw.back() << " from " << s.start;
    EXPECT_EQ(key, 0);
    // The highlight is on the chosen item's marker, the others are normal.
    for (int i = 1; i <= 5; ++i) {
      const int col = (78 - 6) / 2 - 1;
      EXPECT_EQ(attr_at(3 + i, col), i == s.expect ? ui::revatt(normal()) : normal())
          << "item " << i << " after key " << s.raw.back() << " from " << s.start;
    }
  }
}

TEST_F(Menu, EscGivesChoiceZeroAndItsCode) {
  flowing({"ONE", "TWO"});
  keys({27});
  int key = -1;
  EXPECT_EQ(pick(2, &key), 0);
  EXPECT_EQ(key, 27);
}

TEST_F(Menu, ReturnedKeysEndTheChoiceWhenAsked) {
  struct Ret {
    std::vector<int> raw;
    int code;
  };
  // The Shift-F codes are the scan code plus 190: 85 + 190 = 275 = 0x113. No Enter is queued, so
  // each key must end the choice by itself, leaving the choice at its starting item.
  const Ret rets[] = {{{0, 59}, 0x103}, {{0, 68}, 0x10C}, {{0, 85}, 0x113}, {{0, 92}, 0x11A}, {{7}, 7}};
  for (const Ret& r : rets) {
    flowing({"ONE", "TWO", "SIX"}, 3, 10, 1);
    for (int b : r.raw) keys({b});
    int key = -1;
    EXPECT_EQ(pick(2, &key), 2);
    EXPECT_EQ(key, r.code);
  }
  // Without the flag they are just keys that match no first letter.
  flowing({"ONE", "TWO"}, 3, 10, 0);
  keys({0, 59, 13});
  int before = host::beep_count();
  int key = -1;
  EXPECT_EQ(pick(1, &key), 1);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(host::beep_count() - before, 1);
}

TEST_F(Menu, ShiftF10KeepsWaiting) {
  numbered(2);
  keys({0, 93, 13});
  EXPECT_EQ(pick(2), 2);
}

TEST_F(Menu, StartingChoiceZeroOnlyDraws) {
  numbered(3, 2);
  int key = -1;
  EXPECT_EQ(pick(0, &key), 0);  // no key is read (the queue is empty)
  EXPECT_EQ(row_text(3, 35, 45).substr(0, 3), "(1)");
  int r = 0, c = 0;
  ui::getcur(r, c);
  // The box has its top on row 2, items on rows 3 to 5 and its bottom line on row 6, which puts
  // the cursor on row 7.
  EXPECT_EQ(r, 2 + 3 + 2);  // below the box
  EXPECT_EQ(c, 1);
}

TEST_F(Menu, NegativeKindDrawsWithoutWaiting) {
  // Kind -2 is the numbered layout, drawn with its highlight but without reading a key; nothing is
  // queued here. The widest item is 3, so the marker stands at column (78 - 3) / 2 - 1 = 36, and
  // item 2 is on row 5.
  ui::inmenu("T", 1, 3, 0, 0, -2, 10);
  ui::ldmenu("AAA", 3, 1);
  ui::ldmenu("BBB", 3, 2);
  EXPECT_EQ(pick(2), 2);
  EXPECT_EQ(attr_at(5, (78 - 3) / 2 - 1), ui::revatt(normal()));
}

TEST_F(Menu, BoxIsDrawnWithDoubleLines) {
  numbered(2, 4);
  keys({13});
  pick(1);
  // These are the double-line box characters of code page 437: 201 and 187 are the top corners,
  // 200 and 188 the bottom ones, 205 the horizontal and 186 the vertical line.
  EXPECT_EQ(ch_at(4, 1), 201);
  EXPECT_EQ(ch_at(4, 2), 205);
  EXPECT_EQ(ch_at(4, 78), 205);
  EXPECT_EQ(ch_at(4, 79), 187);
  EXPECT_EQ(ch_at(5, 1), 186);
  EXPECT_EQ(ch_at(6, 79), 186);
  EXPECT_EQ(ch_at(7, 1), 200);
  EXPECT_EQ(ch_at(7, 40), 205);
  EXPECT_EQ(ch_at(7, 79), 188);
  EXPECT_EQ(ch_at(7, 80), ' ');
  // Title "CHOOSE": (78 - 6) / 2 - 2 = 34 line characters, then the title.
  EXPECT_EQ(row_text(4, 2, 35), std::string(34, '\xCD'));
  EXPECT_EQ(row_text(4, 36, 41), "CHOOSE");
  int r = 0, c = 0;
  ui::getcur(r, c);
  EXPECT_EQ(r, 4 + 2 + 2);
}

TEST_F(Menu, LongTitleIsCutTo72AndCentred) {
  std::string title;
  for (int i = 0; i < 80; ++i) title += static_cast<char>('A' + i % 26);
  ui::inmenu(title.c_str(), 80, 2, 0, 0, 2, 10);
  ui::ldmenu("X", 1, 1);
  // The cut is made when the menu is built, before anything is drawn: 72 characters are kept and
  // the rest of the title buffer is blank.
  EXPECT_EQ(ui::MNUDEF.title_len, 72);
  EXPECT_EQ(std::string(ui::MNUTTL, 72), title.substr(0, 72));
  EXPECT_EQ(std::string(ui::MNUTTL + 72, 8), std::string(8, ' '));
  keys({13});
  pick(1);
  EXPECT_EQ(ch_at(2, 1), 201);
  EXPECT_EQ(ch_at(2, 2), 205);  // (78 - 72) / 2 - 2 = 1 line character
  EXPECT_EQ(row_text(2, 3, 74), title.substr(0, 72));
  EXPECT_EQ(row_text(2, 75, 78), std::string(4, '\xCD'));
  EXPECT_EQ(ch_at(2, 79), 187);
}

TEST_F(Menu, WindowHeightIsBoundedByTheScreen) {
  struct W {
    int top, asked, got;
  };
  // The expected heights fit the smaller of the height asked for and 22 - top, but at least 1: top
  // 3 allows 19, and top 21 allows 1 even when 9 are asked for.
  const W ws[] = {{3, 5, 5}, {3, 19, 19}, {3, 25, 19}, {10, 0, 1}, {10, -3, 1}, {21, 9, 1}};
  for (const W& w : ws) {
    ui::inmenu("", 0, w.top, 0, 0, 1, w.asked);
    EXPECT_EQ(ui::MNUDEF.window, w.got) << w.top << " " << w.asked;
  }
}

TEST_F(Menu, L8ndupAddsANameOnce) {
  ui::inmenu("", 0, 3, 0, 0, 1, 10);
  int counter = 0;
  ui::l8ndup("CUSTOMER", counter);
  ui::l8ndup("CUSTOMER", counter);
  ui::l8ndup("customer", counter);   // equal under the collation compare
  ui::l8ndup("        ", counter);   // blank: nothing
  ui::l8ndup("CUST    ", counter);   // shorter, different
  ui::l8ndup("CUSTOMERS", counter);  // only the first 8 characters count
  // Two of the six calls add an item, CUSTOMER and CUST, and the counter moves only for those.
  // CUST is stored without its trailing blanks, as its length shows.
  EXPECT_EQ(counter, 2);
  EXPECT_EQ(ui::MNUDEF.count, 2);
  EXPECT_EQ(item_text(1), "CUSTOMER");
  EXPECT_EQ(item_text(2), "CUST");
}

TEST_F(Menu, LdmmsgAddsTheMessageText) {
  ui::inmenu("", 0, 3, 0, 0, 2, 10);
  ui::ldmmsg(2010);
  ASSERT_EQ(ui::MNUDEF.count, 1);
  // Only as many characters as the message has are compared, so blanks stored behind the text
  // would not fail the test.
  EXPECT_EQ(item_text(1).substr(0, message(2010).size()), message(2010));
}

TEST_F(Menu, ItemsBeyondTheTablesAreRefused) {
  ui::inmenu("", 0, 3, 0, 0, 1, 10);
  // Two-character items are short enough that the limit of 90 items is reached before the text
  // area of 1,024 is full. The second half of the test reverses this, with long items filling the
  // area first.
  for (int i = 0; i < 89; ++i) ui::ldmenu("AB", 2, i + 1);
  EXPECT_EQ(ui::MNUDEF.count, 89);
  ui::ldmenu("AB", 2, 90);  // the 90th item is the last that fits
  EXPECT_EQ(ui::MNUDEF.count, 90);
  ui::ldmenu("AB", 2, 91);
  EXPECT_EQ(ui::MNUDEF.count, 90);
  EXPECT_LE(ui::MNUDEF.area_used, 1024);

  // 80-character items take 43 words: twenty-three fit in 1,024.
  ui::inmenu("", 0, 3, 0, 0, 2, 10);
  std::string big(80, 'x');
  for (int i = 0; i < 30; ++i) ui::ldmenu(big.c_str(), 80, i + 1);
  // Twenty-three items use 23 * 43 = 989 words; one more would need 1,032. The remaining seven
  // calls must leave both the count and the area unchanged.
  EXPECT_EQ(ui::MNUDEF.count, 23);
  EXPECT_EQ(ui::MNUDEF.area_used, 23 * 43);
}

TEST_F(Menu, EightyTableNamesAndFourLongEntriesFit) {
  // A chooser over a full catalog plus the entries a screen adds to it.
  ui::inmenu("", 0, 3, 0, 0, 1, 10);
  for (int i = 0; i < 80; ++i) ui::ldmenu("ABCDEFGH", 8, i + 1);
  std::string entry(40, 'e');
  for (int i = 0; i < 4; ++i) ui::ldmenu(entry.c_str(), 40, 81 + i);
  ASSERT_EQ(ui::MNUDEF.count, 84);
  EXPECT_EQ(item_text(84), entry);
  EXPECT_EQ(item_text(80), "ABCDEFGH");
}

TEST_F(Menu, EmptyMenuReturnsWithoutReading) {
  ui::inmenu("EMPTY", 5, 3, 0, 0, 1, 5);
  int key = -1;
  // The starting choice of 3 comes back as 0 because there is no item to choose, and no key is
  // queued for picks to wait on.
  EXPECT_EQ(pick(3, &key), 0);
}

}  // namespace
