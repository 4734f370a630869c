// Tests of the yes/no choice: keys, results, and how the words are drawn.
#include "macros/macro_env.h"
#include "shell/globals.h"
#include "ui/menus/dialog.h"
#include "ui/screen/screen.h"

namespace {

class YesNo : public qdtest::MacroEnv {
 protected:
  std::string yes, no;
  void SetUp() override {
    MacroEnv::SetUp();
    // The key cases choose a word by typing its first letter, so both messages must be non-empty
    // and start with different letters.
    yes = msg(2071);
    no = msg(2072);
    ASSERT_FALSE(yes.empty());
    ASSERT_FALSE(no.empty());
    ASSERT_NE(yes[0], no[0]);
  }
  struct Out {
    int answer, result;
  };
  // Every run puts the cursor at row 10, column 20, the origin the drawing test counts from. The
  // result starts at -9, which no case expects, so a call that leaves it unset fails. The queue
  // must end empty: a key left over means yesno returned too early.
  Out run(int answer, const std::vector<int>& keys) {
    ui::apxclr(1, 25);
    ui::setcur(10, 20);
    push(keys);
    int result = -9;
    ui::yesno(answer, result);
    EXPECT_TRUE(queue_empty());
    return {answer, result};
  }
  static int lower(char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }
  static uint8_t attr_at(int row, int col) { return host::read_cell(row - 1, col - 1).attr; }
};

TEST_F(YesNo, KeysAndResults) {
  struct Case {
    const char* label;
    int answer_in;
    std::vector<int> keys;
    int answer, result;
  };
  // A 0 and the scan code after it are one extended key. Enter gives result 0; Esc, F10 and F3
  // give 2, 1 and 3 and hand back the answer passed in.
  const std::vector<Case> cases = {
      {"yes first, Enter", 1, {13}, 1, 0},
      {"no first, Enter", 0, {13}, 0, 0},
      {"no first, yes letter", 0, {yes[0], 13}, 1, 0},
      {"no first, yes letter in lower case", 0, {lower(yes[0]), 13}, 1, 0},
      {"yes first, no letter", 1, {no[0], 13}, 0, 0},
      {"Right selects no", 1, {0, 77, 13}, 0, 0},
      {"Left selects yes", 0, {0, 75, 13}, 1, 0},
      {"Space switches", 1, {' ', 13}, 0, 0},
      {"Space twice", 1, {' ', ' ', 13}, 1, 0},
      {"Esc", 1, {27}, 1, 2},
      {"F3", 0, {0, 61}, 0, 3},
      {"F10", 1, {0, 68}, 1, 1},
      {"other keys beep and are ignored", 0, {'#', 9, 0, 72, 13}, 0, 0},
      {"Shift-F10 keeps waiting", 1, {0, 93, 13}, 1, 0},
      {"neither first: Enter is no", -1, {13}, 0, 0},
      {"neither first: Space is yes", -1, {' ', 13}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Out o = run(c.answer_in, c.keys);
    EXPECT_EQ(o.answer, c.answer);
    EXPECT_EQ(o.result, c.result);
  }
}

TEST_F(YesNo, WordsAtTheCursorWithTheChoiceReversed) {
  const uint8_t normal = static_cast<uint8_t>(core::COLORS.attr);
  const uint8_t reversed = ui::revatt(normal);
  // Two blanks separate the words: with a three-letter yes, no starts at 20 + 3 + 2 = 25.
  const int no_col = 20 + static_cast<int>(yes.size()) + 2;
  run(0, {yes[0], 13});
  EXPECT_EQ(row_text(10), std::string(19, ' ') + yes + "  " + no);
  EXPECT_EQ(attr_at(10, 20), reversed);
  EXPECT_EQ(attr_at(10, no_col), normal);
  // The cursor is left on the first letter of the chosen word.
  int r = 0, c = 0;
  ui::getcur(r, c);
  EXPECT_EQ(r, 10);
  EXPECT_EQ(c, 20);

  run(1, {0, 77, 13});
  EXPECT_EQ(attr_at(10, 20), normal);
  EXPECT_EQ(attr_at(10, no_col), reversed);
  ui::getcur(r, c);
  EXPECT_EQ(c, no_col);

  run(-1, {13});  // shown as no at the end
  EXPECT_EQ(attr_at(10, 20), normal);
  EXPECT_EQ(attr_at(10, no_col), reversed);
}

}  // namespace
