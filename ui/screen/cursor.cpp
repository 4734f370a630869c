// The cursor, in rows and columns from 1: place, read, hide and show.
#include "host/terminal/video.h"
#include "ui/screen/screen.h"

namespace ui {

void setcur(int row, int col) { host::set_cursor(row - 1, col - 1); }

void getcur(int& row, int& col) {
  int r = 0, c = 0;
  host::get_cursor(&r, &c);
  row = r + 1;
  col = c + 1;
}

// Bit 5 of the start line hides the cursor and keeps its shape.
void curhide() {
  uint8_t start = 6, end = 7;
  host::get_cursor_shape(&start, &end);
  host::set_cursor_shape(static_cast<uint8_t>(start | 0x20), end);
}

void curshow() {
  uint8_t start = 6, end = 7;
  host::get_cursor_shape(&start, &end);
  host::set_cursor_shape(static_cast<uint8_t>(start & 0x1F), static_cast<uint8_t>(end & 0x1F));
}

}  // namespace ui
