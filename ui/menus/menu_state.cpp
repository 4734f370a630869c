// The current menu (MNUDEF and its title MNUTTL), its reset, and access to
// the packed item records: length, row, column, then the text two bytes to
// a word.
#include <cstring>

#include "core/shared.h"
#include "core/reset_registry.h"
#include "ui/menus/menu.h"
#include "ui/screen/screen.h"

namespace ui {

// Holds the one current menu that the layout, cursor and key routines share. An item is reached in
// two steps: its entry in item gives a word index into area, where offsets 0 to 2 hold length, row
// and column and the text starts at offset 3. Drawing lets gotoix place the cursor, then reads
// that position back.
MnuDef MNUDEF;
char MNUTTL[80];

void reset_menu() {
  std::memset(&MNUDEF, 0, sizeof MNUDEF);
  MNUDEF.rows_used = 1;
  MNUDEF.window = 1;
  MNUDEF.first_visible = 1;
  MNUDEF.last_visible = 1;
  std::memset(MNUTTL, ' ', sizeof MNUTTL);
}

namespace {

bool valid(int item) { return item >= 1 && item <= MNUDEF.count && item <= kMenuItems; }
// Relies on the caller having passed item through valid; an index outside area reads as 0.
int word(int item, int k) {
  int w = MNUDEF.item[item] + k;
  return (w >= 0 && w < kMenuAreaWords) ? MNUDEF.area[w] : 0;
}

}  // namespace

int mnulen(int item) { return valid(item) ? word(item, 0) : 0; }
int mnurow(int item) { return valid(item) ? word(item, 1) : 0; }
int mnucol(int item) { return valid(item) ? word(item, 2) : 0; }

void mnutxt(int item, char* out) {
  int n = mnulen(item);
  for (int i = 0; i < n; ++i) {
    // Undoes ldmenu's packing, low byte first: character 5 is the high byte of word 3 + 5 / 2 = 5.
    uint16_t w = static_cast<uint16_t>(word(item, 3 + i / 2));
    out[i] = static_cast<char>((i % 2 == 0) ? (w & 0xFF) : (w >> 8));
  }
}

void mnudrw(int item, bool highlight) {
  if (!valid(item)) return;
  // Non-zero makes gotoix report an off-window row instead of scrolling, which would redraw rows
  // through this function again.
  int hidden = 1;
  gotoix(item, 0, hidden);
  if (hidden) return;
  char text[80];
  int n = mnulen(item);
  mnutxt(item, text);
  int row = 0, col = 0;
  getcur(row, col);
  uint8_t normal = static_cast<uint8_t>(core::COLORS.attr);
  uint8_t rev = revatt(normal);
  if (MNUDEF.kind == 2 || MNUDEF.kind == -2) {
    char mark[8];
    int m = 0;
    mark[m++] = '(';
    if (item >= 10) mark[m++] = static_cast<char>('0' + item / 10 % 10);
    mark[m++] = static_cast<char>('0' + item % 10);
    mark[m++] = ')';
    wrtattr(mark, 1, m, highlight ? rev : normal);
    wrtattr("  ", 1, 2, normal);
    wrtattr(text, 1, n, normal);
    // For "(12)" m is 4, so the cursor lands on col + 2, the last digit.
    if (highlight) setcur(row, col + m - 2);
  } else {
    wrtattr(text, 1, n, highlight ? rev : normal);
    if (highlight) setcur(row, col);
  }
}

namespace {
const bool kResetRegistered = core::register_reset(core::Layer::kUi, "menu", reset_menu);
}  // namespace

}  // namespace ui
