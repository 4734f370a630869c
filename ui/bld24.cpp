// The key-prompt lines: built from the messages of a screen code into up to
// five lines (continuation marker when more than one is needed, "***" when
// even five are not enough), shown on row 24 and switched with Shift-F10;
// the status line on row 25.
#include <cstring>

#include "core/text.h"
#include "ui/message.h"
#include "ui/screen.h"

namespace ui {
namespace {

constexpr int kCodes = 26;
constexpr int kMarker = 180;  // the continuation marker

// For each screen code, up to nine messages in display order.
constexpr int16_t kKeyTable[kCodes + 1][9] = {
    {},
    {190, 187, 191},                          // 1
    {195, 187, 186, 184, 191, 181, 182, 191},  // 2
    {190, 187, 181, 182, 183, 185, 191, 192},  // 3
    {183, 185, 191},                          // 4
    {183, 191},                               // 5
    {190, 188, 183, 191},                     // 6
    {188, 183, 191},                          // 7
    {187, 183, 191},                          // 8
    {189, 185, 191},                          // 9
    {190, 187, 183, 191},                     // 10
    {190, 188, 183, 185, 191, 192},           // 11
    {190, 188, 183, 185, 191, 192},           // 12
    {190, 189, 183, 191},                     // 13
    {189, 191},                               // 14
    {187, 186, 184, 179},                     // 15
    {189, 183, 185, 191},                     // 16
    {187, 194, 183, 185, 191},                // 17
    {187, 193, 183, 185, 191},                // 18
    {190, 191},                               // 19
    {187, 183, 185, 191, 192},                // 20
    {195, 187, 196, 186, 184, 181, 182, 191},  // 21
    {187, 197, 183, 191},                     // 22
    {198, 187, 181, 182, 183, 185, 191, 192},  // 23
    {199, 187, 183, 185, 191, 192},           // 24
    {188, 183, 185, 191, 192},                // 25
    {190, 188, 183, 191, 192},                // 26
};

// Copies len characters to line (80 columns) at column col, cut at column 80.
void put(char* line, int col, const char* text, int len) {
  for (int i = 0; i < len && col + i <= 80; ++i) line[col + i - 1] = text[i];
}

// Writes an 80-character line on `row` in `attr`, keeping the cursor.
void draw_row(int row, const char* text, uint8_t attr) {
  int r = 1, c = 1;
  getcur(r, c);
  setcur(row, 1);
  wrtattr(text, 1, 80, attr);
  setcur(r, c);
}

int shown_index() {
  int n = SCRTXT.on_show;
  return (n >= 1 && n <= 5 ? n : 1) - 1;
}

void build(int code) {
  ScrTxt& s = SCRTXT;
  for (auto& line : s.lines) values::blank(line, 80);
  int col = 1, lines = 1;
  s.on_show = 1;
  char marker[80];
  int mlen = msgtxt(marker, kMarker, 80);
  int safe_col = 0, safe_i = 0;  // 0 = no safe point on this line

  int i = 1;
  while (i <= 10) {
    int number = 0;
    if (i <= 9) number = code >= 1 && code <= kCodes ? kKeyTable[code][i - 1] : 0;
    else if (lines > 1) number = kMarker;
    if (number == 0) {
      ++i;
      continue;
    }
    char text[80];
    int len = msgtxt(text, number, 80);
    char* line = s.lines[lines - 1];
    if (col + len <= 79) {
      put(line, col, text, len);
      // The first entry of a line is no safe point: backing off to it would
      // leave the line without keys and repeat it on the next one.
      if (col > 1 && col + mlen + 3 < 79) {
        safe_col = col;
        safe_i = i;
      }
      col += len + 3;
      ++i;
      continue;
    }
    if (lines == 5) {
      put(line, col, "***", 3);
      break;
    }
    // Close this line with the marker, backing off to the last point where
    // it fits, and carry on with the entries not shown on the next line.
    if (!(col + mlen + 3 < 79) && safe_i != 0) {
      col = safe_col;
      i = safe_i;
      values::blank(line + col - 1, 79 - col + 1);
    }
    put(line, col, marker, mlen);
    ++lines;
    col = 1;
    safe_col = safe_i = 0;
  }
  s.built = static_cast<int16_t>(lines);
  s.code = static_cast<int16_t>(code);
}

}  // namespace

void bld24(int code) {
  if (code != SCRTXT.code) build(code);
  SCRTXT.on_show = 1;
  draw_row(24, SCRTXT.lines[0], msgclr(24));
  draw_row(25, SCRTXT.status, msgclr(25));
}

void show24() { draw_row(24, SCRTXT.lines[shown_index()], msgclr(24)); }

void bottom() {
  show24();
  draw_row(25, SCRTXT.status, msgclr(25));
}

void tgl24() {
  ScrTxt& s = SCRTXT;
  if (s.built < 1) return;
  int built = s.built > 5 ? 5 : s.built;
  int next = shown_index() + 2;
  if (next > built) next = 1;
  if (next == s.on_show) return;
  s.on_show = static_cast<int16_t>(next);
  show24();
}

}  // namespace ui
