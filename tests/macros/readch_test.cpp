// Tests of the file-name input readch: the result is the text left of the
// cursor, with Esc, Backspace, Ins, Del and a full field.
#include "macros/macro.h"
#include "macro_env.h"
#include "ui/screen/screen.h"

namespace {

constexpr int kLeft = 75, kRight = 77, kIns = 82, kDel = 83;

class ReadCh : public qdtest::MacroEnv {
 protected:
  struct Result {
    int len;
    std::string buf;
    std::string screen;  // row 5 from column 10, trailing blanks removed
  };
  // The keys are queued before readch is called, so each list must hold the Enter or Esc that ends
  // the input.
  Result run(const std::vector<int>& keys, int fieldlen = 20) {
    ui::apxclr(1, 25);
    ui::setcur(5, 10);
    push(keys);
    // One byte more than the field, filled with '#': a write past fieldlen changes the last byte
    // and fails the check below.
    std::vector<char> buf(static_cast<size_t>(fieldlen) + 1, '#');
    // No test expects -99, so a length that readch leaves unset shows up.
    int len = -99;
    macros::readch(buf.data(), fieldlen, len);
    EXPECT_EQ(buf[static_cast<size_t>(fieldlen)], '#') << "written past the field";
    std::string row = row_text(5);
    // Index 9 is column 10. row_text drops trailing blanks, so an empty field can leave a shorter
    // row, on which substr would throw.
    return {len, std::string(buf.data(), static_cast<size_t>(fieldlen)),
            row.size() > 9 ? row.substr(9) : ""};
  }
  // s may not be longer than n: the unsigned subtraction would wrap round.
  static std::string padded(const std::string& s, int n = 20) {
    return s + std::string(static_cast<size_t>(n) - s.size(), ' ');
  }
};

TEST_F(ReadCh, TextLeftOfTheCursor) {
  Result r = run({'A', 'B', 'C', 'D', 0, kLeft, 0, kLeft, 13});
  EXPECT_EQ(r.len, 2);
  EXPECT_EQ(r.buf, padded("AB"));
  EXPECT_EQ(r.screen, "AB");  // C and D blanked on the screen too
}

TEST_F(ReadCh, Cases) {
  struct Case {
    const char* label;
    std::vector<int> keys;
    int len;
    std::string text;
    std::string screen;
  };
  // In "insert", two Lefts after ABC put the cursor on B, Ins opens a blank there, X fills it, and
  // two Rights pass B and C, giving length 4. Without those Rights the result would end at the
  // cursor, as "AX".
  const Case cases[] = {
      {"plain", {'F', '.', 'K', 13}, 3, "F.K", "F.K"},
      {"empty", {13}, 0, "", ""},
      {"backspace", {'A', 'B', 'C', 8, 13}, 2, "AB", "AB"},
      {"backspace at the start", {8, 'A', 13}, 1, "A", "A"},
      {"left at the start", {0, kLeft, 'A', 13}, 1, "A", "A"},
      {"right over the text", {'A', 'B', 0, kLeft, 0, kLeft, 0, kRight, 13}, 1, "A", "A"},
      {"right stops at the text", {'A', 0, kRight, 0, kRight, 'B', 13}, 2, "AB", "AB"},
      {"overtype", {'A', 'B', 'C', 0, kLeft, 0, kLeft, 'X', 0, kRight, 13}, 3, "AXC", "AXC"},
      {"insert", {'A', 'B', 'C', 0, kLeft, 0, kLeft, 0, kIns, 'X', 0, kRight, 0, kRight, 13},
       4, "AXBC", "AXBC"},
      {"delete", {'A', 'B', 'C', 0, kLeft, 0, kLeft, 0, kLeft, 0, kDel, 0, kRight, 0, kRight, 13},
       2, "BC", "BC"},
      {"delete past the text", {'A', 0, kDel, 13}, 1, "A", "A"},
      {"other keys ignored", {'A', 9, 0, 72, 0, 59, 'B', 13}, 2, "AB", "AB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Result r = run(c.keys);
    EXPECT_EQ(r.len, c.len);
    EXPECT_EQ(r.buf, padded(c.text));
    EXPECT_EQ(r.screen, c.screen);
  }
}

TEST_F(ReadCh, EscGivesMinusOne) {
  Result r = run({'A', 'B', 27});
  // Esc differs from Enter on an empty field, which gives 0.
  EXPECT_EQ(r.len, -1);
}

TEST_F(ReadCh, FullFieldBeepsAndKeepsItsLength) {
  Result r = run({'A', 'B', 'C', 'D', 'E', 13}, 3);
  EXPECT_EQ(r.len, 3);
  EXPECT_EQ(r.buf, "ABC");
  EXPECT_EQ(r.screen, "ABC");
  // Insert in a full field loses the last character.
  r = run({'A', 'B', 'C', 0, kLeft, 0, kLeft, 0, kLeft, 0, kIns, 0, kRight, 0, kRight, 0, kRight,
           13},
          3);
  // Three Lefts reach A, Ins shifts the text to " AB" and C drops out; three Rights then bring the
  // whole field left of the cursor.
  EXPECT_EQ(r.len, 3);
  EXPECT_EQ(r.buf, " AB");
}

TEST_F(ReadCh, FieldToTheLastColumn) {
  ui::apxclr(1, 25);
  // Three characters from column 78 end in column 80.
  ui::setcur(5, 78);
  push({'A', 'B', 'C', 'D', 13});
  char buf[3];
  int len = 0;
  macros::readch(buf, 3, len);
  EXPECT_EQ(len, 3);
  EXPECT_EQ(row_text(5).substr(77), "ABC");
}

TEST_F(ReadCh, RecordAndPlayKeysDoNothingInsideThePrompt) {
  // Set before the keys are read, so that 90 and 91 start neither recording nor playback.
  macros::MACCTL.prompt = 1;
  Result r = run({'A', 0, 90, 0, 91, 'B', 13});
  EXPECT_EQ(r.len, 2);
  EXPECT_EQ(r.buf, padded("AB"));
  EXPECT_EQ(macros::MACCTL.recording, 0);
  EXPECT_EQ(macros::MACCTL.playback, 0);
  EXPECT_TRUE(queue_empty());
}

}  // namespace
