// The screen copy the macro and keystroke-file screens take from the buffer
// pool while they run on a cleared screen.
#pragma once

namespace macros {

struct ScreenCopy {
  int row = 1, col = 1;  // cursor when taken
  int block = 0;         // pool block holding the copy, 0 = none

  // Remembers the cursor; when a pool block is free, saves the screen into
  // it and clears the screen (cursor to row 1, column 1).
  void take();
  // Restores the screen (when saved), gives the block back and puts the
  // cursor where it was.
  void give_back();
};

}  // namespace macros
