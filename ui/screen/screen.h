// Screen primitives (rows and columns from 1), row attributes, save and
// restore, and the key-prompt and status lines.
#pragma once

#include <cstdint>

namespace ui {

struct ScrTxt {
  int16_t msg_used;        // message line used since cleared
  int16_t w2, w3;
  int16_t code;            // screen code whose key-prompt lines are built
  char lines[5][80];
  char status[80];
  int16_t on_show;         // 1..5
  int16_t built;           // 1..5
};
extern ScrTxt SCRTXT;

void setcur(int row, int col);
void getcur(int& row, int& col);
void curhide();
// Kept for completeness: the program itself does not call it.
void curshow();

// Writes at the cursor, advancing it; stop at column 80.
void wrtext(const char* text, int len);                       // COLORS attribute
void wrtattr(const char* text, int start, int len, uint8_t attr);  // text+start-1
void wrrev(const char* text, int len);                        // reversed attribute
void wrmeth(const char* text, int len, uint8_t attr, bool scroll);  // screen-write method
// One cell through the screen-write method (rows and columns from 1).
void putcell(int row, int col, uint8_t ch, uint8_t attr);
// The screen-write method in force: 0, 1 or 2 (anything else counts as 2).
[[nodiscard]] int screen_method();
void apxclr(int first, int last);
void newline();
// Whole-screen copy: 2,000 characters then 2,000 attributes.
void savscr(uint8_t out[4000]);
void resscr(const uint8_t in[4000]);

uint8_t msgclr(int row);
// Contrast ratio of two text colours (foreground 0-15, background 0-7),
// 1 (none) to 21; the message and key-prompt lines keep at least
// kMinContrast.
double contrast(int foreground, int background);
inline constexpr double kMinContrast = 2.5;
uint8_t revatt(uint8_t attr);
void bld24(int code);
void bottom();
// Rewrites row 24 with the key-prompt line on show, keeping the cursor.
void show24();
// Rewrites row 25 with the status line, keeping the cursor; while a
// keystroke recording is on, its last columns show message kRecordingSign.
void show25();
inline constexpr int kRecordingSign = 401;
void tgl24();
void beep();
// The Ctrl-S pause: when the waiting key is Ctrl-S, take it and wait.
void pause_check();

void reset_screen();

}  // namespace ui
