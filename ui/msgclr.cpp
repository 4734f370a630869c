// The attribute of each row class (message line, work area, key-prompt line,
// status line), derived from the user's colours, and the reverse attribute.
#include "core/globals.h"
#include "ui/screen.h"

namespace ui {

uint8_t revatt(uint8_t attr) {
  return static_cast<uint8_t>(((attr & 0x07) << 4) | ((attr & 0x70) >> 4) | (attr & 0x88));
}

uint8_t msgclr(int row) {
  shell::Colors& k = shell::COLORS;
  if (k.attr == 0) k.attr = 7;
  uint8_t attr = static_cast<uint8_t>(k.attr);
  if (row >= 25) return revatt(attr);
  if (row >= 2 && row <= 23) return attr;
  // Rows 1 and 24 (and anything above row 1).
  if (k.mono != 0) return row == 24 ? 7 : 15;
  int b = attr / 16;
  int f = attr % 16;
  if (f > 7) f -= 8;
  bool f45 = f == 4 || f == 5;
  int n;
  if (b == 1 && f == 3) n = 7;
  else if (b == 1 && f45) n = 2;
  else if (b == 3 && f45) n = 6;
  else if ((b == 4 || b == 5) && f == 1) n = 7;
  else if (b == 4 || b == 5) n = 1;
  else if (f45) n = 1;
  else n = 4;
  if (row != 24) n += 8;
  return static_cast<uint8_t>(b * 16 + n);
}

}  // namespace ui
