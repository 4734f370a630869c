// The key-role codes, the macro replay state of the key reader, the
// no-recording flag of password fields and the field editor's undo text.
#include "core/reset_registry.h"
#include "ui/input/input.h"

namespace ui {

KeyCod KEYCOD;
Replay REPLAY;
bool KBD_NO_RECORD = false;
FieldUndo FIELD_UNDO;

void reset_keyboard() {
  KEYCOD = KeyCod{};
  REPLAY = Replay{};
  KBD_NO_RECORD = false;
  FIELD_UNDO = FieldUndo{};
}

namespace {
const bool kResetRegistered = core::register_reset(core::Layer::kUi, "keyboard", reset_keyboard);
}  // namespace

}  // namespace ui
