// abrtitd: abandons whatever is running (Ctrl-Break, or the end of headless
// input) and unwinds to the resume point at the main menu.
#include "host/keyboard.h"
#include "macros/macro.h"
#include "shell/define.h"
#include "shell/globals.h"
#include "storage/dbstate.h"
#include "storage/pool.h"

namespace shell {

void abrtitd() {
  // First, so that a message shown while closing cannot abort again.
  host::clear_break();
  if ((storage::DBSTATE.open_flag & 1) != 0 && HOOKS.dbclos != nullptr) HOOKS.dbclos();
  if (HOOKS.expclo != nullptr) HOOKS.expclo();
  macros::MACCTL.prompt = 0;
  // Every pool block is released: the work of the abandoned screens is gone.
  storage::reset_pool();
  HANDOV.flags = 0;
  DEBUGL.level = 0;
  throw AbortToMainMenu{};
}

}  // namespace shell
