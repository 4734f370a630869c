// cnspin: waits for a character and reads it straight from DOS, with no
// playback, recording or translation.
#include "host/terminal/keyboard.h"
#include "ui/input/input.h"

namespace ui {

int cnspin() {
  int k = host::kb_read();
  if (k < 0) keybrk(k);
  return k;
}

}  // namespace ui
