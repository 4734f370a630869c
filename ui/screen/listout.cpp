// Output of listings on the screen: a run of text at the cursor, a new line
// (scrolling on row 25), and the "continue?" pause between pages.
#include "ui/input/input.h"
#include "ui/messages/message.h"
#include "ui/screen/screen.h"

namespace ui {

void kelout(const char* text, int len) { wrtext(text, len); }

void rmcrlf() { newline(); }

void rmcont(int& answer) {
  msgshw(2102);
  int key = spchin();
  newline();
  answer = key == KEYCOD.esc ? 0 : 1;
}

}  // namespace ui
