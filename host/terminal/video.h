// The text screen: an 80x25 buffer of code page 437 characters and attribute
// bytes, with a cursor, as the BIOS video services and video memory present
// it.  Rows and columns here count from 0, as the BIOS does.
//
// Everything the program draws goes into this buffer.  present() hands the
// buffer to the backend: the terminal renderer (only changed cells are
// redrawn) or, headless, the screen log.  Call it before every wait for a key.
#pragma once

#include <cstdint>
#include <string>

namespace host {

inline constexpr int kRows = 25;
inline constexpr int kCols = 80;

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 7;
};

// Video mode (INT 10h function 0Fh): always 3, 80x25 colour text.
[[nodiscard]] int video_mode();

// Cursor shape: start and end scan lines; bit 5 of start hides the cursor.
void set_cursor_shape(uint8_t start, uint8_t end);
void get_cursor_shape(uint8_t* start, uint8_t* end);
void set_cursor(int row, int col);
void get_cursor(int* row, int* col);

Cell read_cell(int row, int col);
void write_cell(int row, int col, uint8_t ch, uint8_t attr);
// The raw cell array, row-major (kRows * kCols), for whole-screen copies.
Cell* video_memory();

// BIOS scroll of a window (rows/cols inclusive).  lines = 0 clears it.
void scroll_up(int lines, int top, int left, int bottom, int right, uint8_t attr);
void scroll_down(int lines, int top, int left, int bottom, int right, uint8_t attr);

// DOS character output (function 02h) at the cursor: 7 rings the bell, 8
// moves left, 13 and 10 move the cursor, others are written in the attribute
// of the cell under the cursor.
void tty_out(uint8_t ch);
// The terminal bell.  Headless nothing is printed; the rings are counted
// (host/testing.h).
void beep();

// Shows the buffer: redraws changed cells on the terminal, or appends a
// snapshot to the screen log when headless.
void present();

// Clears the buffer to blanks in attribute 7, cursor at 0,0 with shape 6-7,
// and sets the bell count to 0.
void reset_video();

// A row of the buffer as UTF-8 text, trailing blanks removed (for tests).
std::string screen_row_utf8(int row);
// True unless bit 5 of the cursor's start line hides it.
// Kept for completeness: the program itself does not call it.
[[nodiscard]] bool cursor_visible();

}  // namespace host
