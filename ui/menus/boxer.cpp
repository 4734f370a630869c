// boxer: draws the double-line box of a menu from the cursor row, with the
// title centred in its top line.
#include <algorithm>
#include <cstring>

#include "ui/menus/menu.h"
#include "ui/screen/screen.h"

namespace ui {

void boxer(int rows, const char* title, int title_len) {
  int top = 0, col = 0;
  getcur(top, col);
  if (rows < 0) rows = 0;
  int last = std::min(top + rows + 1, 25);
  apxclr(top, last);

  char line[80];
  int tl = std::clamp(title_len, 0, 72);
  // Top line: corner, line characters with the title, corner.
  std::memset(line, '\xCD', sizeof line);
  line[0] = '\xC9';
  line[78] = '\xBB';
  int lead = std::max((78 - tl) / 2 - 2, 0);
  if (tl > 0 && title) std::memcpy(line + 1 + lead, title, static_cast<size_t>(tl));
  setcur(top, 1);
  wrtext(line, 79);

  for (int r = top + 1; r <= top + rows && r <= 25; ++r) {
    setcur(r, 1);
    wrtext("\xBA", 1);
    setcur(r, 79);
    wrtext("\xBA", 1);
  }

  if (top + rows + 1 <= 25) {
    std::memset(line, '\xCD', sizeof line);
    line[0] = '\xC8';
    line[78] = '\xBC';
    setcur(top + rows + 1, 1);
    wrtext(line, 79);
  }
}

}  // namespace ui
