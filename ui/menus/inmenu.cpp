// inmenu: starts a new menu (numbered or flowing) with its title, top row,
// keys-returned flag and window height.
#include <algorithm>
#include <cstring>

#include "core/text.h"
#include "ui/menus/menu.h"

namespace ui {

void inmenu(const char* title, int title_len, int top_row, int /*ignored*/, int keys_returned,
            int kind, int window) {
  MnuDef& m = MNUDEF;
  m.kind = static_cast<int16_t>(kind);
  m.count = 0;
  std::memset(m.item, 0, sizeof m.item);
  m.area_used = 0;
  m.top_row = static_cast<int16_t>(top_row);
  m.letter_selects = 0;
  m.keys_returned = static_cast<int16_t>(keys_returned);
  int tl = std::clamp(title_len, 0, 72);
  m.title_len = static_cast<int16_t>(tl);
  core::setfield(MNUTTL, 80, title ? title : "", title ? tl : 0);
  if (window < 1)
    window = 1;
  else if (top_row + window > 22)
    window = std::max(22 - top_row, 1);
  m.window = static_cast<int16_t>(window);
  m.widest = 0;
  m.rows_used = 1;
  m.last_row = 0;
  m.first_visible = 1;
  m.last_visible = 1;
}

}  // namespace ui
