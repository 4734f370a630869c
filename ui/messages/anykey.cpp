// "Press any key": message 2010 at the cursor (or on the next row when it
// does not fit), a wait for a key, then the row is cleared.  While it
// waits, the key-prompt line is blank: its keys mean nothing here.
#include "core/text.h"
#include "host/terminal/video.h"
#include "ui/input/input.h"
#include "ui/messages/message.h"
#include "ui/screen/screen.h"

namespace ui {

void anykey() {
  char text[80];
  int len = msgtxt(text, 2010, 80);
  int row = 1, col = 1;
  getcur(row, col);
  host::Cell prompt[80];
  for (int c = 0; c < 80; ++c) prompt[c] = host::read_cell(23, c);
  char blanks[80];
  core::blank(blanks, 80);
  setcur(24, 1);
  wrtattr(blanks, 1, 80, msgclr(24));
  setcur(row, col);
  if (col + len > 80) {
    newline();
    getcur(row, col);
  }
  wrtext(text, len);
  spchin();
  apxclr(row, row);
  // The key-prompt line as it was (unless the text itself used row 24).
  if (row != 24)
    for (int c = 0; c < 80; ++c) host::write_cell(23, c, prompt[c].ch, prompt[c].attr);
  else
    show24();
}

}  // namespace ui
