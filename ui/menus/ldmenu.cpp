// ldmenu, ldmmsg, l8ndup: add an item to the current menu, placed on the
// next row (numbered) or after the previous item on the row (flowing).
#include <algorithm>

#include "core/text.h"
#include "ui/menus/menu.h"
#include "ui/messages/message.h"

namespace ui {

void ldmenu(const char* text, int len, int /*item_number*/) {
  MnuDef& m = MNUDEF;
  len = std::clamp(len, 0, 80);
  int words = 3 + (len + 1) / 2;
  // An item that does not fit the record is not added.
  if (m.count >= kMenuItems || m.count < 0 || m.area_used < 0 ||
      m.area_used + words > kMenuAreaWords)
    return;

  int row = 1, col = 4;
  if (m.count > 0) {
    int prev = m.count;
    bool numbered = m.kind == 2 || m.kind == -2;
    if (numbered) {
      row = mnurow(prev) + 1;
    } else {
      row = mnurow(prev);
      col = mnucol(prev) + mnulen(prev) + 2;
      if (col + len > 75) {
        ++row;
        col = 4;
      }
    }
    if (numbered)
      m.rows_used = static_cast<int16_t>(row);
    else if (row > m.rows_used && row <= m.window)
      m.rows_used = static_cast<int16_t>(row);
  }

  int w = m.area_used;
  m.area[w] = static_cast<int16_t>(len);
  m.area[w + 1] = static_cast<int16_t>(row);
  m.area[w + 2] = static_cast<int16_t>(col);
  for (int i = 0; i < (len + 1) / 2; ++i) {
    uint8_t lo = static_cast<uint8_t>(text[2 * i]);
    uint8_t hi = (2 * i + 1 < len) ? static_cast<uint8_t>(text[2 * i + 1]) : ' ';
    m.area[w + 3 + i] = static_cast<int16_t>(lo | (hi << 8));
  }
  m.area_used = static_cast<int16_t>(w + words);
  ++m.count;
  m.item[m.count] = static_cast<int16_t>(w);
  if (len > m.widest) m.widest = static_cast<int16_t>(len);
  m.last_row = static_cast<int16_t>(row);
}

void ldmmsg(int number) {
  char text[80];
  int n = msgtxt(text, number, 80);
  ldmenu(text, n, MNUDEF.count + 1);
}

void l8ndup(const char* name, int& counter) {
  int n = core::lenb(name, 8);
  if (n == 0) return;
  char text[80];
  for (int i = 1; i <= MNUDEF.count; ++i) {
    if (mnulen(i) != n) continue;
    mnutxt(i, text);
    if (core::streq(text, name, n)) return;
  }
  int before = MNUDEF.count;
  ldmenu(name, n, counter + 1);
  if (MNUDEF.count > before) ++counter;
}

}  // namespace ui
