// "Press any key": message 2010 at the cursor (or on the next row when it
// does not fit), a wait for a key, then the row is cleared.
#include "ui/keyboard.h"
#include "ui/message.h"
#include "ui/screen.h"

namespace ui {

void anykey() {
  char text[80];
  int len = msgtxt(text, 2010, 80);
  int row = 1, col = 1;
  getcur(row, col);
  if (col + len > 80) {
    newline();
    getcur(row, col);
  }
  wrtext(text, len);
  spchin();
  apxclr(row, row);
}

}  // namespace ui
