// reset_all: every subsystem's shared records back to their initial values,
// so each test starts from a clean program; the program itself starts from
// the same values (reset_records).  The subsystems register their own
// resets; only the host's and the hooks are named here.
#include "shell/reset.h"

#include "core/reset_registry.h"
#include "define/session/definition.h"
#include "host/dos/dos.h"
#include "host/terminal/keyboard.h"
#include "host/terminal/video.h"
#include "macros/keystrokes.h"
#include "shell/define.h"
#include "ui/input/keystream.h"
#include "ui/messages/message.h"
#include "values/convert.h"

namespace shell {

void reset_records() {
  // Each subsystem registered its own reset (core/reset_registry.h).
  core::reset_registered();
  // The hooks through which the lower layers reach the higher ones.
  ui::set_typed_formatter(values::msgfmt);  // message slots show typed values
  ui::install_message_sink();
  ui::set_key_stream(&macros::KEYSTROKES);
  core::set_abort_hook(abort_cleanup);
}

void reset_all() {
  host::reset_keyboard();
  host::reset_video();
  host::set_dos(nullptr);
  reset_records();
  HOOKS = Hooks{};
  define::HANDBK = nullptr;
}

}  // namespace shell
