// The key-prompt lines: built from the messages of a screen code into up to
// five lines (continuation marker when more than one is needed, "***" when
// even five are not enough), shown on row 24 and switched with Shift-F10;
// the status line on row 25.
#include <cstring>

#include "core/text.h"
#include "ui/input/keystream.h"
#include "ui/messages/message.h"
#include "ui/screen/screen.h"

namespace ui {
namespace {

constexpr int kCodes = 44;
constexpr int kMarker = 180;  // the continuation marker

// For each screen code, up to eleven messages in display order (codes 1 to
// 26 hold nine at most).
constexpr int16_t kKeyTable[kCodes + 1][11] = {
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
    // The screens whose keys the lines above do not tell as they are:
    {189, 188, 185, 191},                     // 27 a prompt: database name, owner password
    {},                                       // 28 (spare)
    {189, 187, 183, 185, 191, 192},           // 29 table or view name
    {189, 193, 199, 181, 182, 402, 187, 183, 185, 191, 192},  // 30 column name
    {189, 188, 183, 185, 191, 192},           // 31 a text field: expression, length, rule value
    {403, 189, 188, 183, 185, 191},           // 32 a yes/no question
    {405, 404, 191},                          // 33 removal confirmation
    {418, 404},                               // 34 the removed-column list is full
    {190, 187, 183, 185, 191},                // 35 view chooser
    {179, 184, 415, 181, 182, 187, 183, 185, 191, 192},  // 36 view screen, columns
    {417, 184, 416, 181, 182, 187, 183, 185, 191, 192},  // 37 view screen, tables
    {195, 186, 184, 181, 182, 187, 183, 185, 191, 192},  // 38 view conditions
    {190, 188, 183, 185, 191},                // 39 a chooser without reset
    {190, 188, 183, 185, 191, 192},           // 40 a menu of the line editors
    {195, 196, 186, 184, 181, 182, 187, 183, 185, 191, 192},  // 41 rule lines
    {197, 187, 183, 185, 191, 192},           // 42 rule message of a change
    {189, 193, 188, 183, 185, 191},           // 43 table passwords
    {189, 188, 183, 185, 191},                // 44 owner password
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
  for (auto& line : s.lines) core::blank(line, 80);
  int col = 1, lines = 1;
  s.on_show = 1;
  char marker[80];
  int mlen = msgtxt(marker, kMarker, 80);
  int safe_col = 0, safe_i = 0;  // 0 = no safe point on this line

  int i = 1;
  constexpr int kEntries = 11;
  while (i <= kEntries + 1) {
    int number = 0;
    if (i <= kEntries) number = code >= 1 && code <= kCodes ? kKeyTable[code][i - 1] : 0;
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
      core::blank(line + col - 1, 79 - col + 1);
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

void show25() {
  char row[80];
  std::memcpy(row, SCRTXT.status, 80);
  // While keystrokes are being recorded, the end of the line says so.
  if (key_stream().recording()) {
    char sign[80];
    int n = msgtxt(sign, kRecordingSign, 80);
    if (n > 0) std::memcpy(row + 80 - n, sign, static_cast<size_t>(n));
  }
  draw_row(25, row, msgclr(25));
}

void bld24(int code) {
  if (code != SCRTXT.code) build(code);
  SCRTXT.on_show = 1;
  draw_row(24, SCRTXT.lines[0], msgclr(24));
  show25();
}

void show24() { draw_row(24, SCRTXT.lines[shown_index()], msgclr(24)); }

void bottom() {
  show24();
  show25();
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
