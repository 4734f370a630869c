// The key-role codes, the macro replay state of the key reader and the
// no-recording flag of password fields.
#include "ui/keyboard.h"

namespace ui {

KeyCod KEYCOD;
Replay REPLAY;
bool KBD_NO_RECORD = false;

void reset_keyboard() {
  KEYCOD = KeyCod{};
  REPLAY = Replay{};
  KBD_NO_RECORD = false;
}

}  // namespace ui
