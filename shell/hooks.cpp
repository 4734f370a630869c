// install_hooks: the program's own routines behind shell::HOOKS and the
// other seams the program fills in before the main menu.
#include "define/session/definition.h"
#include "define/tables/tablework.h"
#include "doscmd/doscmd.h"
#include "expr/parse/exppar.h"
#include "expr/store/expwrk.h"
#include "expr/gvars/gvar.h"
#include "shell/define.h"
#include "shell/globals.h"
#include "storage/files/dbfile.h"

namespace shell {

void install_hooks() {
  HOOKS.gvinit = expr::gvinit;
  HOOKS.dosfnc = doscmd::dosfnc;
  HOOKS.dbclos = storage::dbclos;
  HOOKS.expclo = expr::expclo;
  HOOKS.datbas = define::datbas;
  define::HANDBK = hand_back;
  expr::set_screen_columns(define::scrcol);
}

}  // namespace shell
