// The program's part of abrtitd, run before the unwind to the resume point
// at the main menu (installed as the abort hook).
#include "core/pool.h"
#include "macros/macro.h"
#include "shell/define.h"
#include "shell/globals.h"
#include "storage/files/dbstate.h"

namespace shell {

void abort_cleanup() {
  if ((storage::DBSTATE.open_flag & 1) != 0 && HOOKS.dbclos != nullptr) HOOKS.dbclos();
  if (HOOKS.expclo != nullptr) HOOKS.expclo();
  macros::MACCTL.prompt = 0;
  // Every pool block is released: the work of the abandoned screens is gone.
  core::reset_pool();
  HANDOV.flags = 0;
  core::DEBUGL.level = 0;
}

}  // namespace shell
