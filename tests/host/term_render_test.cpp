// The terminal renderer, drawing into a string: only changed cells are sent,
// DOS colours become terminal colours, the cursor follows.
#include <gtest/gtest.h>

#include <algorithm>

#include "host/terminal/terminal.h"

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
  EXPECT_EQ(count(tiny, ";1H"), 2u);  // two lines placed
}

// A renderer for a terminal type sends that terminal's strings.
TEST(RenderCaps, TheTerminalsOwnStringsAreUsed) {
  host::TermCaps caps = host::ansi_caps();
  caps.hide_cursor = "<hide>";
  caps.show_cursor = "<show>";
  for (std::string& c : caps.cup) c = "<go>";
  host::ScreenRenderer r(caps, false);
  host::Cell cells[host::kRows * host::kCols];
  std::fill(std::begin(cells), std::end(cells), host::Cell{' ', 7});
  std::string out;
  r.frame(cells, 0, 0, true, out);
  cells[5] = {'X', 7};
  out.clear();
  r.frame(cells, 1, 1, true, out);
  EXPECT_EQ(out, "<hide><go>X<go><show>");
  std::string notice = host::too_small_notice(20, 70, caps);
  EXPECT_EQ(count(notice, "<go>"), 4u);
  EXPECT_NE(notice.find("<hide>"), std::string::npos);
}

TEST(RenderCaps, TakeOverAndGiveBackWithAndWithoutAnAlternateScreen) {
  host::TermCaps caps = host::ansi_caps();
  std::string enter = host::enter_sequence(caps), leave = host::leave_sequence(caps);
  EXPECT_EQ(enter.rfind("\x1b[?1049h", 0), 0u);
  EXPECT_NE(enter.find("\x1b[?7l"), std::string::npos);
  EXPECT_NE(enter.find("\x1b[?25l"), std::string::npos);
  EXPECT_EQ(leave.find("\x1b[2J"), std::string::npos);  // the main screen comes back as it was
  EXPECT_EQ(leave.substr(leave.size() - 8), "\x1b[?1049l");
  caps.enter_alt.clear();
  caps.leave_alt.clear();
  enter = host::enter_sequence(caps);
  leave = host::leave_sequence(caps);
  EXPECT_EQ(enter.find("1049"), std::string::npos);
  EXPECT_EQ(leave.find("1049"), std::string::npos);
  EXPECT_NE(leave.find("\x1b[2J"), std::string::npos);  // nothing of ours stays behind
}

// The strings of a few terminal types from the system's terminfo database
// (skipped where the database lacks the entry).
TEST(TermCaps, FromTheTerminfoDatabase) {
  struct Case {
    const char* term;
    const char* enter_alt;  // "" = none
    const char* hide_cursor;
  } cases[] = {
      {"xterm", "\x1b[?1049h\x1b[22;0;0t", "\x1b[?25l"},
      {"linux", "", "\x1b[?25l\x1b[?1c"},
      {"vt220", "", "\x1b[?25l"},
      {"rxvt", "\x1b" "7\x1b[?47h", "\x1b[?25l"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    host::TermCaps caps = host::load_term_caps(c.term);
    if (!caps.from_database) continue;
    EXPECT_EQ(caps.enter_alt, c.enter_alt);
    EXPECT_EQ(caps.leave_alt.empty(), caps.enter_alt.empty());
    EXPECT_EQ(caps.hide_cursor, c.hide_cursor);
    EXPECT_EQ(caps.go(3, 7), "\x1b[3;7H");
    EXPECT_EQ(caps.go(25, 80), "\x1b[25;80H");
  }
}

TEST(TermCaps, NoEntryMeansTheAnsiStrings) {
  for (const char* term : {static_cast<const char*>(nullptr), "", "qd-no-such-terminal"}) {
    host::TermCaps caps = host::load_term_caps(term);
    EXPECT_FALSE(caps.from_database);
    EXPECT_EQ(caps.enter_alt, "\x1b[?1049h");
    EXPECT_EQ(caps.leave_alt, "\x1b[?1049l");
    EXPECT_EQ(caps.wrap_off, "\x1b[?7l");
    EXPECT_EQ(caps.go(1, 1), "\x1b[1;1H");
  }
}

}  // namespace
