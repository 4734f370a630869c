// The 80x25 screen buffer and the cursor, as the BIOS keeps them.  The
// backends that show the buffer (terminal renderer, screen log) live in
// their own files and are reached through present(); both do nothing when
// they are not in use (tests).
#include "host/terminal/video.h"

#include <cstring>

#include "host/terminal/screenlog.h"
#include "host/terminal/terminal.h"
#include "host/testing.h"

namespace host {
namespace {

// Row-major: row r, column c sits at r * kCols + c, so row 1, column 0 is index 80. The defaults
// of Cell make the buffer blank in attribute 7 even before reset_video() runs.
Cell g_cells[kRows * kCols];
int g_row = 0, g_col = 0;
uint8_t g_shape_start = 6, g_shape_end = 7;
int g_beeps = 0;

bool inside(int r, int c) { return r >= 0 && r < kRows && c >= 0 && c < kCols; }

}  // namespace

int video_mode() { return 3; }

void set_cursor_shape(uint8_t start, uint8_t end) {
  g_shape_start = start;
  g_shape_end = end;
}
void get_cursor_shape(uint8_t* start, uint8_t* end) {
  *start = g_shape_start;
  *end = g_shape_end;
}
// Out-of-range positions are clamped, not refused: row 30 becomes 24. tty_out() indexes g_cells by
// the cursor without a check and relies on this.
void set_cursor(int row, int col) {
  if (row < 0) row = 0;
  if (row >= kRows) row = kRows - 1;
  if (col < 0) col = 0;
  if (col >= kCols) col = kCols - 1;
  g_row = row;
  g_col = col;
}
void get_cursor(int* row, int* col) {
  *row = g_row;
  *col = g_col;
}

Cell read_cell(int row, int col) {
  if (!inside(row, col)) return Cell{};
  return g_cells[row * kCols + col];
}
void write_cell(int row, int col, uint8_t ch, uint8_t attr) {
  if (!inside(row, col)) return;
  g_cells[row * kCols + col] = Cell{ch, attr};
}
// Writes through this pointer bypass the bounds check of write_cell().
Cell* video_memory() { return g_cells; }

// Only the outer edges are pulled in. A window wholly off the screen ends with top > bottom or
// left > right, which the scroll routines test next.
static void clamp_window(int& top, int& left, int& bottom, int& right) {
  if (top < 0) top = 0;
  if (left < 0) left = 0;
  if (bottom >= kRows) bottom = kRows - 1;
  if (right >= kCols) right = kCols - 1;
}

void scroll_up(int lines, int top, int left, int bottom, int right, uint8_t attr) {
  clamp_window(top, left, bottom, right);
  if (top > bottom || left > right) return;
  int height = bottom - top + 1;
  // With lines equal to the height no source row lies inside the window, so every row is blanked.
  if (lines <= 0 || lines >= height) lines = height;
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c)
      g_cells[r * kCols + c] =
          (r + lines <= bottom) ? g_cells[(r + lines) * kCols + c] : Cell{' ', attr};
}

void scroll_down(int lines, int top, int left, int bottom, int right, uint8_t attr) {
  clamp_window(top, left, bottom, right);
  if (top > bottom || left > right) return;
  int height = bottom - top + 1;
  if (lines <= 0 || lines >= height) lines = height;
  // Bottom to top for the same reason, as the sources now lie above.
  for (int r = bottom; r >= top; --r)
    for (int c = left; c <= right; ++c)
      g_cells[r * kCols + c] =
          (r - lines >= top) ? g_cells[(r - lines) * kCols + c] : Cell{' ', attr};
}

void tty_out(uint8_t ch) {
  switch (ch) {
    case 7: beep(); return;
    case 8: if (g_col > 0) --g_col; return;
    case 13: g_col = 0; return;
    case 10:
      if (g_row < kRows - 1) ++g_row;
      else scroll_up(1, 0, 0, kRows - 1, kCols - 1, g_cells[g_row * kCols + g_col].attr);
      return;
    default: break;
  }
  g_cells[g_row * kCols + g_col].ch = ch;
  // Wrapping at once keeps g_col below kCols. A scroll here fills with attribute 7, while a line
  // feed uses the attribute under the cursor.
  if (++g_col >= kCols) {
    g_col = 0;
    if (g_row < kRows - 1) ++g_row;
    else scroll_up(1, 0, 0, kRows - 1, kCols - 1, 7);
  }
}

void beep() {
  ++g_beeps;
  terminal_beep();
}
int beep_count() { return g_beeps; }

void present() {
  terminal_present();
  screen_log_snapshot();
}

void reset_video() {
  for (auto& c : g_cells) c = Cell{' ', 7};
  g_row = g_col = 0;
  g_shape_start = 6;
  g_shape_end = 7;
  g_beeps = 0;
}

std::string screen_row_utf8(int row) { return row_text(g_cells, row); }
bool cursor_visible() { return (g_shape_start & 0x20) == 0; }

}  // namespace host
