// gotoix: puts the cursor on a menu item.  In a flowing menu whose item lies
// outside the window it either reports that or scrolls the window (rows
// inside the box move, the rows brought into view are redrawn).
#include <algorithm>

#include "core/shared.h"
#include "host/terminal/video.h"
#include "ui/menus/menu.h"
#include "ui/screen/screen.h"

namespace ui {

namespace {

constexpr int kMoreColumn = 76;

// Redraws every item whose menu row lies in first..last.
void draw_rows(int first, int last) {
  for (int i = 1; i <= MNUDEF.count; ++i) {
    int r = mnurow(i);
    if (r >= first && r <= last) mnudrw(i, false);
  }
}

}  // namespace

void mnumore() {
  const MnuDef& m = MNUDEF;
  if (m.kind == 2 || m.kind == -2 || m.rows_used < 1) return;
  int row = 0, col = 0;
  getcur(row, col);
  const int top = m.top_row, bottom = m.top_row + m.rows_used + 1;
  setcur(top, kMoreColumn);
  wrtext(m.first_visible > 1 ? "\x1E" : "\xCD", 1);
  if (bottom <= 25) {
    setcur(bottom, kMoreColumn);
    wrtext(m.last_visible < m.last_row ? "\x1F" : "\xCD", 1);
  }
  setcur(row, col);
}

void gotoix(int item, int page, int& not_visible) {
  MnuDef& m = MNUDEF;
  bool numbered = m.kind == 2 || m.kind == -2;
  if (numbered) {
    not_visible = 0;
    setcur(m.top_row + item - m.first_visible + 1, (78 - m.widest) / 2 - 1);
    return;
  }

  int r = mnurow(item);
  if (r < m.first_visible || r > m.last_visible) {
    if (not_visible) {
      not_visible = 1;
      return;
    }
    int height = std::max<int>(m.rows_used, 1);
    int fv;
    if (page) {
      // Keep the item on the screen row the cursor is on.
      int crow = 0, ccol = 0;
      getcur(crow, ccol);
      int rel = std::clamp(crow - m.top_row, 1, height);
      fv = r - rel + 1;
    } else if (r < m.first_visible) {
      fv = r;
    } else {
      fv = r - height + 1;
    }
    fv = std::min(fv, m.last_row - height + 1);
    fv = std::max(fv, 1);
    int shift = fv - m.first_visible;
    m.first_visible = static_cast<int16_t>(fv);
    m.last_visible = static_cast<int16_t>(fv + height - 1);

    // Screen rows of the window (BIOS rows count from 0): top row + 1 ..
    // top row + height; columns 2..78, inside the box.
    int top = m.top_row, bottom = m.top_row + height - 1;
    uint8_t attr = static_cast<uint8_t>(core::COLORS.attr);
    if (shift >= height || -shift >= height) {
      host::scroll_up(0, top, 1, bottom, 77, attr);
      draw_rows(m.first_visible, m.last_visible);
    } else if (shift > 0) {
      host::scroll_up(shift, top, 1, bottom, 77, attr);
      draw_rows(m.last_visible - shift + 1, m.last_visible);
    } else if (shift < 0) {
      host::scroll_down(-shift, top, 1, bottom, 77, attr);
      draw_rows(m.first_visible, m.first_visible - shift - 1);
    }
    mnumore();
  }
  not_visible = 0;
  setcur(m.top_row + (r - m.first_visible + 1), mnucol(item));
}

}  // namespace ui
