// The program's entry: host start-up, the program proper, host shut-down.
// The terminal is restored on every way out.
#include <cstdio>
#include <exception>

#include "host/terminal/keyboard.h"
#include "host/session.h"
#include "shell/companions/companion.h"
#include "shell/define.h"
#include "shell/globals.h"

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
    shell::install_hooks();
    code = shell::define(start.tail.c_str());
  } catch (const core::ProgramExit& e) {
    code = e.code;
  } catch (const core::AbortToMainMenu&) {
    code = host::input_ended() ? 2 : 1;
  } catch (const std::exception& e) {
    host::finish();
    std::fprintf(stderr, "qddefine: %s\n", e.what());
    return 1;
  }
  host::finish();
  return code;
}
