// gotocl: the neighbouring item of a menu item in one of six directions
// (1 up, 2 down, 3 page up, 4 page down, 5 start of the row, 6 end of it).
#include <algorithm>

#include "ui/menus/menu.h"

namespace ui {

int gotocl(int item, int direction) {
  const MnuDef& m = MNUDEF;
  int n = m.count;
  if (n <= 0 || item < 1 || item > n) return item;
  int r = mnurow(item), c = mnucol(item), h = (mnulen(item) + 1) / 2;
  int step = 1, trow = r, tcol = c, start = item;
  switch (direction) {
    case 1: step = -1; trow = r - 1; tcol = c + h; break;
    case 2: step = 1; trow = r + 1; tcol = c - h; break;
    case 3: step = -1; trow = std::max(r - m.rows_used, 1); tcol = c + h; break;
    case 4: step = 1; trow = std::min<int>(r + m.rows_used, m.last_row); tcol = c - h; break;
    case 5: step = 1; trow = r; tcol = 1; start = std::max(item - 25, 1); break;
    case 6: step = -1; trow = r; tcol = 80; start = std::min(item + 25, n); break;
    default: return item;
  }

  int i = start;
  int restarts = 0;
  // Every direction finds an item within two passes over the menu; page
  // down on a layout with no item below the start column would search for
  // ever, so it ends on the last item instead.
  for (int guard = 0; guard < 4 * n + 4; ++guard) {
    int ir = mnurow(i), ic = mnucol(i);
    if (step < 0 ? (ir <= trow && ic <= tcol) : (ir >= trow && ic >= tcol)) return i;
    i += step;
    if (i < 1) {
      i = n;
      trow = mnurow(n);
    } else if (i > n) {
      if (direction == 4) {
        if (++restarts > 1) return n;
        trow = m.last_row - 1;
        i = start;
      } else {
        i = 1;
        trow = mnurow(1);
      }
    }
  }
  return direction == 4 ? n : item;
}

}  // namespace ui
