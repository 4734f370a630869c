// readch: one-line text input at the cursor for a file name.  The result is
// the text left of the cursor when Enter is pressed; -1 for Esc.
#include "core/shared.h"
#include "macros/macro.h"
#include "ui/input/input.h"
#include "ui/screen/screen.h"

namespace macros {

namespace {

struct Field {
  char* buf;
  int size;
  int row, col;  // screen position of the field's first character

  void cursor_at(int p) const {
    int c = col + p;
    if (c > 80) c = 80;
    if (c < 1) c = 1;
    ui::setcur(row, c);
  }
  // Writes buf positions from+1..to (1-based) at their places.
  void draw(int from, int to) const {
    for (int i = from; i < to && i < size; ++i) {
      if (col + i > 80) break;
      cursor_at(i);
      ui::wrmeth(buf + i, 1, static_cast<uint8_t>(core::COLORS.attr), false);
    }
  }
  void blank_on_screen(int from, int to) const {
    for (int i = from; i < to; ++i) {
      if (col + i > 80) break;
      cursor_at(i);
      ui::wrmeth(" ", 1, static_cast<uint8_t>(core::COLORS.attr), false);
    }
  }
};

}  // namespace

void readch(char* buf, int fieldlen, int& len) {
  if (fieldlen < 0) fieldlen = 0;
  for (int i = 0; i < fieldlen; ++i) buf[i] = ' ';
  Field f{buf, fieldlen, 1, 1};
  ui::getcur(f.row, f.col);
  const ui::KeyCod& kc = ui::KEYCOD;
  int p = 0;     // characters left of the cursor
  int last = 0;  // highest position written
  for (;;) {
    f.cursor_at(p);
    const int key = ui::spchin();
    if (key >= 32 && key <= 255 && key != kc.del) {
      if (p < fieldlen) {
        buf[p] = static_cast<char>(key);
        f.draw(p, p + 1);
        ++p;
        if (p > last) last = p;
      } else {
        ui::beep();
      }
    } else if (key == kc.enter) {
      for (int i = p; i < last; ++i) buf[i] = ' ';
      f.blank_on_screen(p, last);
      len = p;
      f.cursor_at(p);
      return;
    } else if (key == kc.esc) {
      len = -1;
      return;
    } else if (key == kc.backspace) {
      if (p > 0) {
        --p;
        f.blank_on_screen(p, p + 1);
      }
    } else if (key == kc.left) {
      if (p > 0) --p;
    } else if (key == kc.right) {
      if (p < last) {
        f.draw(p, p + 1);
        ++p;
      }
    } else if (key == kc.ins) {
      if (p < fieldlen) {
        for (int i = fieldlen - 1; i > p; --i) buf[i] = buf[i - 1];
        buf[p] = ' ';
        if (last < fieldlen) ++last;
        f.draw(p, last);
      }
    } else if (key == kc.del) {
      if (p < last) {
        for (int i = p; i < last - 1; ++i) buf[i] = buf[i + 1];
        buf[last - 1] = ' ';
        f.draw(p, last);
      }
    } else {
      ui::beep();
    }
  }
}

}  // namespace macros
