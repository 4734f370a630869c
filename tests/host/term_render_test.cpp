// The terminal renderer, drawing into a string: only changed cells are sent,
// DOS colours become terminal colours, the cursor follows.
#include <gtest/gtest.h>

#include <algorithm>

#include "host/terminal.h"

namespace {

class Render : public ::testing::Test {
 protected:
  Render() { std::fill(std::begin(cells), std::end(cells), host::Cell{' ', 7}); }
  std::string frame(int row = 0, int col = 0, bool visible = true) {
    std::string out;
    r.frame(cells, row, col, visible, out);
    return out;
  }
  host::Cell& at(int row, int col) { return cells[row * host::kCols + col]; }
  host::Cell cells[host::kRows * host::kCols];
  host::ScreenRenderer r;
};

size_t count(const std::string& s, const std::string& what) {
  size_t n = 0;
  for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
  return n;
}

TEST_F(Render, FirstFrameDrawsEveryCellThenNothingChanges) {
  std::string first = frame();
  EXPECT_EQ(count(first, " "), 2000u);
  EXPECT_EQ(count(first, "\x1b[0;37;40m"), 1u);  // one colour change for a plain screen
  EXPECT_EQ(frame(), "");
}

TEST_F(Render, OnlyTheChangedCellIsSent) {
  frame();
  at(2, 5) = {'X', 0x1E};  // yellow on blue
  EXPECT_EQ(frame(), "\x1b[?25l\x1b[3;6H\x1b[0;93;44mX\x1b[1;1H\x1b[?25h");
}

TEST_F(Render, ARunOfChangesNeedsOneCursorMove) {
  frame();
  at(0, 10) = {'a', 7};
  at(0, 11) = {'b', 7};
  at(0, 12) = {'c', 7};
  at(7, 0) = {201, 7};
  std::string out = frame(7, 1);
  EXPECT_EQ(out, "\x1b[?25l\x1b[1;11Habc\x1b[8;1H╔\x1b[8;2H\x1b[?25h");
}

TEST_F(Render, LastColumnIsFollowedByAFreshCursorMove) {
  frame();
  at(0, 79) = {'e', 7};
  at(1, 0) = {'n', 7};
  EXPECT_EQ(frame(), "\x1b[?25l\x1b[1;80He\x1b[2;1Hn\x1b[1;1H\x1b[?25h");
}

TEST_F(Render, CursorMovesAndVisibility) {
  frame();
  EXPECT_EQ(frame(10, 20), "\x1b[11;21H");
  EXPECT_EQ(frame(10, 20, false), "\x1b[?25l");
  EXPECT_EQ(frame(10, 20, false), "");
  at(0, 0) = {'q', 7};
  EXPECT_EQ(frame(10, 20, false), "\x1b[1;1Hq\x1b[11;21H");  // stays hidden
  EXPECT_EQ(frame(10, 20, true), "\x1b[?25h");
}

TEST_F(Render, InvalidateRedrawsEverything) {
  frame();
  r.invalidate();
  EXPECT_EQ(count(frame(), " "), 2000u);
}

TEST(RenderColours, DosAttributesToTerminalColours) {
  host::ScreenRenderer r;
  struct {
    uint8_t attr;
    const char* sgr;
  } table[] = {
      {0x07, "\x1b[0;37;40m"},    // light grey on black
      {0x0F, "\x1b[0;97;40m"},    // white
      {0x1F, "\x1b[0;97;44m"},    // white on blue
      {0x4E, "\x1b[0;93;41m"},    // yellow on red
      {0x06, "\x1b[0;33;40m"},    // brown
      {0x03, "\x1b[0;36;40m"},    // cyan
      {0x71, "\x1b[0;34;47m"},    // blue on light grey
      {0x5A, "\x1b[0;92;45m"},    // light green on magenta
      {0x8C, "\x1b[0;5;91;40m"},  // blinking light red
      {0xF0, "\x1b[0;5;30;47m"},  // blink, black on light grey
      {0x08, "\x1b[0;90;40m"},    // dark grey
  };
  for (const auto& t : table) EXPECT_EQ(r.sgr(t.attr), t.sgr) << int(t.attr);
  host::ScreenRenderer console(true);
  EXPECT_EQ(console.sgr(0x0C), "\x1b[0;1;31;40m");
  EXPECT_EQ(console.sgr(0x1E), "\x1b[0;1;33;44m");
  EXPECT_EQ(console.sgr(0x04), "\x1b[0;31;40m");
}

TEST(RenderNotice, TooSmallTerminal) {
  std::string n = host::too_small_notice(20, 70);
  EXPECT_NE(n.find("80"), std::string::npos);
  EXPECT_NE(n.find("25"), std::string::npos);
  EXPECT_NE(n.find("70 by 20"), std::string::npos);
  // Nothing is written past the terminal's width.
  std::string tiny = host::too_small_notice(2, 10);
  EXPECT_EQ(tiny.find("qddefine needs"), std::string::npos);
  EXPECT_EQ(count(tiny, "H"), 2u);
}

}  // namespace
