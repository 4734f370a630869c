// The program's entry: host start-up, the program proper, host shut-down.
// The terminal is restored on every way out.
#include <cstdio>
#include <exception>

#include "define/define.h"
#include "define/tablework.h"
#include "doscmd/doscmd.h"
#include "expr/exppar.h"
#include "expr/expwrk.h"
#include "expr/gvar.h"
#include "host/keyboard.h"
#include "host/session.h"
#include "shell/companion.h"
#include "shell/define.h"
#include "shell/globals.h"
#include "storage/dbfile.h"

int main(int argc, char** argv) {
  int code = 0;
  try {
    host::StartResult start = host::start(argc, argv);
    if (start.exit_now) {
      host::finish();
      return start.exit_code;
    }
    if (!start.command.empty()) {
      code = shell::companion(start.command, start.all, start.words, stdout, stderr,
                              {.strict = start.strict, .skip_bad = start.skip_bad});
      host::finish();
      return code;
    }
    // The subsystems that start-up and the abort call into.
    shell::HOOKS.gvinit = expr::gvinit;
    shell::HOOKS.dosfnc = doscmd::dosfnc;
    shell::HOOKS.dbclos = storage::dbclos;
    shell::HOOKS.expclo = expr::expclo;
    shell::HOOKS.datbas = define::datbas;
    define::HANDBK = shell::hand_back;
    expr::set_screen_columns(define::scrcol);
    code = shell::define(start.tail.c_str());
  } catch (const shell::ProgramExit& e) {
    code = e.code;
  } catch (const shell::AbortToMainMenu&) {
    code = host::input_ended() ? 2 : 1;
  } catch (const std::exception& e) {
    host::finish();
    std::fprintf(stderr, "qddefine: %s\n", e.what());
    return 1;
  }
  host::finish();
  return code;
}
