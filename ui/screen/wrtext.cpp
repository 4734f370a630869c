// Writing runs of text at the cursor: in the current attribute, in an
// explicit one, reversed, or through the screen-write method; the new line;
// and the Ctrl-S pause that every text writer honours first.
#include "core/shared.h"
#include "host/terminal/keyboard.h"
#include "host/terminal/video.h"
#include "ui/screen/screen.h"

namespace ui {
namespace {

constexpr int kCtrlS = 19;

// The BIOS path: write character and attribute at the cursor, advance the
// cursor, stop at column 80.
void write_bios(const char* text, int len, uint8_t attr) {
  pause_check();
  if (text == nullptr || len <= 0) return;
  int row = 1, col = 1;
  getcur(row, col);
  for (int i = 0; i < len && col <= 80; ++i, ++col)
    host::write_cell(row - 1, col - 1, static_cast<uint8_t>(text[i]), attr);
  setcur(row, col > 80 ? 80 : col);
}

void scroll_whole_screen(uint8_t attr) {
  host::scroll_up(1, 0, 0, host::kRows - 1, host::kCols - 1, attr);
}

}  // namespace

void pause_check() {
  if (host::kb_peek() != kCtrlS) return;
  host::kb_read();  // the Ctrl-S itself
  // The key that resumes output is taken whole: an extended key's scan
  // code would otherwise arrive later as a character of its own.  Break
  // and end of input stay set for the next key read to act on.
  if (host::kb_read() == 0) host::kb_read();
}

int screen_method() {
  int m = core::COLORS.method;
  return m == 0 || m == 1 ? m : 2;
}

void putcell(int row, int col, uint8_t ch, uint8_t attr) {
  if (row < 1 || row > 25 || col < 1 || col > 80) return;
  if (screen_method() == 2) {
    host::write_cell(row - 1, col - 1, ch, attr);
  } else {
    host::video_memory()[(row - 1) * host::kCols + (col - 1)] = host::Cell{ch, attr};
  }
}

void wrtext(const char* text, int len) {
  write_bios(text, len, static_cast<uint8_t>(core::COLORS.attr));
}

void wrtattr(const char* text, int start, int len, uint8_t attr) {
  if (text == nullptr || start < 1) return;
  write_bios(text + start - 1, len, attr);
}

void wrrev(const char* text, int len) {
  write_bios(text, len, revatt(static_cast<uint8_t>(core::COLORS.attr)));
}

void wrmeth(const char* text, int len, uint8_t attr, bool scroll) {
  if (screen_method() == 2) {
    write_bios(text, len, attr);
    return;
  }
  // Straight into video memory from the cursor cell: on past column 80 to
  // the next row, and past row 25 scroll or stop.
  pause_check();
  if (text == nullptr || len <= 0) return;
  int row = 1, col = 1;
  getcur(row, col);
  host::Cell* vm = host::video_memory();
  for (int i = 0; i < len; ++i) {
    if (col > 80) {
      col = 1;
      ++row;
    }
    if (row > 25) {
      if (!scroll) break;
      scroll_whole_screen(attr);
      row = 25;
    }
    vm[(row - 1) * host::kCols + (col - 1)] = host::Cell{static_cast<uint8_t>(text[i]), attr};
    ++col;
  }
  setcur(row > 25 ? 25 : row, col > 80 ? 80 : col);
}

void newline() {
  int row = 1, col = 1;
  getcur(row, col);
  if (row < 25) {
    setcur(row + 1, 1);
    return;
  }
  scroll_whole_screen(host::read_cell(row - 1, col - 1).attr);
  setcur(25, 1);
}

}  // namespace ui
