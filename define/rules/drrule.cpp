// drrule and drrlin: the rule screen (heading, separator lines, column
// headings) and the condition lines of the work area on rows 7..16.
#include <cstring>

#include "define/rules/rules.h"
#include "storage/catalog/catalog.h"
#include "ui/messages/message.h"
#include "ui/screen/screen.h"
#include "core/text.h"

namespace define {

namespace {

constexpr int kFirstLineRow = 7;
// Screen columns counted from 1, as put and setcur take them.
constexpr int kColConnector = 3, kColColumn = 14, kColTable = 25, kColOp = 36, kColValue = 47,
              kColCmpTable = 70;
constexpr int kValueShown = 20;

void rule_char_line(int row, uint8_t ch) {
  char line[80];
  std::memset(line, static_cast<char>(ch), sizeof line);
  ui::setcur(row, 1);
  ui::wrtext(line, 80);
}

// Cuts the text to `most` characters and drops trailing blanks, so a heading stays clear of the
// next one. The test heading may take 70 - 36 - 1 = 33 characters, which ends it at column 68.
void heading(int col, int number, int most) {
  char text[80];
  int n = ui::msgtxt(text, number, 80);
  n = core::lenb(text, n < most ? n : most);
  ui::setcur(5, col);
  ui::wrtext(text, n);
}

// col counts from 1 while row is indexed from 0. Text that would pass column 80 is cut off, so the
// 80-byte row buffer is never overrun.
void put(char* row, int col, const char* text, int len) {
  for (int i = 0; i < len && col + i <= 80; ++i) row[col + i - 1] = text[i];
}

}  // namespace

// Draws from RULWRK, so a changed line must be stored there first. A line number outside
// 1..kRuleLines draws nothing.
void drrlin(int line, bool highlight) {
  if (line < 1 || line > kRuleLines) return;
  const RuleLine& l = RULWRK.line[line - 1];
  char row[80];
  core::blank(row, 80);
  put(row, kColConnector, l.connector, 8);
  put(row, kColColumn, l.column, 8);
  put(row, kColTable, l.table, 8);
  put(row, kColOp, l.op, 8);
  int code = storage::locboo(l.op, 8);
  // Operators 13 to 18 compare with another column, so its name and table take the place of the
  // value. For the others the first 20 characters of the value show, in columns 47 to 66.
  if (code >= 13 && code <= 18) {
    put(row, kColValue, l.cmp_column, 8);
    put(row, kColCmpTable, l.cmp_table, 8);
  } else {
    put(row, kColValue, l.value, kValueShown);
  }
  ui::setcur(kFirstLineRow + line - 1, 1);
  // The row goes out in three pieces, 1 + 78 + 1 characters, so that the highlight leaves screen
  // columns 1 and 80 in normal text.
  ui::wrtext(row, 1);
  ui::setcur(kFirstLineRow + line - 1, 2);
  if (highlight) ui::wrrev(row + 1, 78);
  else ui::wrtext(row + 1, 78);
  ui::setcur(kFirstLineRow + line - 1, 80);
  ui::wrtext(row + 79, 1);
}

void drrule() {
  ui::apxclr(2, 23);
  ui::setcur(2, 1);
  ui::msgshw(281);
  rule_char_line(3, 205);
  // The test heading runs on over the value (or compared column); the
  // table heading appears again over the compared table.
  heading(kColConnector, 282, 10);
  heading(kColColumn, 284, 10);
  heading(kColTable, 283, 10);
  heading(kColOp, 285, kColCmpTable - kColOp - 1);
  heading(kColCmpTable, 283, 10);
  rule_char_line(6, 196);
  for (int line = 1; line <= kRuleLines; ++line) drrlin(line, false);
  rule_char_line(kFirstLineRow + kRuleLines, 205);
}

// Puts the rule's message on row 2, over the title drrule wrote there, so it has to follow drrule.
void drrlmsg() {
  ui::apxclr(2, 2);
  ui::setcur(2, 1);
  ui::wrtext(RULWRK.message, kRuleMsgLen);
}

}  // namespace define
