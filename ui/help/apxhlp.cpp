// apxhlp: help for a code.  Saves the screen and the cursor, shows the help
// screen with the cursor hidden, follows F10 to the screen it chains to,
// and puts everything back when any other key is pressed.
#include <cstring>

#include "core/blkguard.h"
#include "core/pool.h"
#include "host/terminal/video.h"
#include "ui/help/help.h"
#include "ui/input/input.h"
#include "ui/messages/message.h"
#include "ui/screen/screen.h"

namespace ui {

void apxhlp(const char* code3, int row, int col, int clear) {
  char key[8];
  std::memset(key, ' ', sizeof key);
  std::memcpy(key, code3, 3);
  char chained[8];
  std::memcpy(chained, "000     ", 8);

  if (HLPCTL.count == -1) ahopen();
  if (HLPCTL.count == -1) {
    msgvar_text(0, HLPCTL.name, HLPCTL.name_len, 2211);
    errmsg(2211);
    return;
  }

  core::PoolBlock guard;  // the screen copy, given back also on an abort
  core::nxtblk(guard.block, 1, 2048);
  if (guard.block == 0 || core::blkptr(guard.block) == nullptr) {
    guard.block = 0;
    setcur(21, 1);
    msgshw(2208);
    anykey();
    return;
  }

  int saved_row = 0, saved_col = 0;
  getcur(saved_row, saved_col);
  uint8_t shape_start = 0, shape_end = 0;
  host::get_cursor_shape(&shape_start, &shape_end);
  savscr(core::blkptr(guard.block));
  // The cursor has no place in a help screen.
  curhide();

  for (;;) {
    if (helper(key, row, col, clear, chained) != 0) {
      errmsg(2210);
      break;
    }
    int k = spchin();
    if (k != kHelpKey) break;
    if (std::memcmp(chained, "000     ", 8) == 0) {
      // On the message line; the help screen stays whole below it.
      errmsg(2209);
      break;
    }
    std::memcpy(key, chained, 8);
    resscr(core::blkptr(guard.block));
  }

  resscr(core::blkptr(guard.block));
  setcur(saved_row, saved_col);
  host::set_cursor_shape(shape_start, shape_end);
}

}  // namespace ui
