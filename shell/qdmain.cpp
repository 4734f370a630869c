// qdmain: the program's entry (main calls it): host start-up, a companion
// command or the program proper, host shut-down.  The terminal is given
// back on every way out, also when an exception escapes: then one line on
// standard error says what went wrong and the exit code is kExitInternal.
#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "host/terminal/keyboard.h"
#include "host/session.h"
#include "shell/companions/companion.h"
#include "shell/define.h"

namespace shell {

namespace {

// What the exception in flight says, on one line.
std::string escaped_what() {
  std::string what;
  try {
    throw;
  } catch (const std::bad_alloc&) {
    what = "not enough memory";
  } catch (const std::exception& e) {
    what = std::string("internal error: ") + e.what();
  } catch (...) {
    what = "internal error (an exception of no known kind)";
  }
  for (char& c : what)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
  return what;
}

}  // namespace

int qdmain(int argc, char** argv) {
  int code = 0;
  try {
    host::StartResult start = host::start(argc, argv);
    if (start.exit_now) {
      host::finish();
      return start.exit_code;
    }
    if (!start.command.empty()) {
      code = companion(start.command, start.all, start.words, stdout, stderr,
                       {.strict = start.strict, .skip_bad = start.skip_bad});
      host::finish();
      return code;
    }
    install_hooks();
    code = define(start.tail.c_str());
  } catch (const core::ProgramExit& e) {
    code = e.code;
  } catch (const core::AbortToMainMenu&) {
    code = host::input_ended() ? 2 : 1;
  } catch (...) {
    const std::string what = escaped_what();
    // The terminal first, so that the line is seen on the user's screen.
    try {
      host::finish();
    } catch (...) {
    }
    std::fprintf(stderr, "qddefine: %s\n", what.c_str());
    return kExitInternal;
  }
  host::finish();
  return code;
}

}  // namespace shell
