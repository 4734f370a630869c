// The main program, the main menu and the abort path.
#pragma once

#include "core/abort.h"

namespace shell {

// Runs the program from start-up to shut-down; returns the exit code.
[[nodiscard]] int define(const char* tail);
// The exit code when a message or character-table file is missing or
// unreadable (the program ends after its message and a key).
inline constexpr int kExitSystemFile = 5;
// The exit code when an exception escapes the program (not enough memory,
// an internal fault): never 0, nor a companion's 1 or 2, nor a hand-back's
// 3 or 4, so that no caller takes it for success or for an answer.
inline constexpr int kExitInternal = 70;
// The program's entry (main calls it): host start-up, a companion command
// or the program proper, host shut-down.  The terminal is given back on
// every way out; when an exception escapes, one line on standard error
// then says what went wrong and the result is kExitInternal.
[[nodiscard]] int qdmain(int argc, char** argv);
// What abrtitd does before unwinding to the main menu: closes the open
// database and the expression work files and releases every pool block.
void abort_cleanup();

// The routines the main menu and the abort path call in the layers below
// (the global variables, the database close at an abort, the expression
// work files, the definition driver, the DOS functions).  Not an upward
// hook: shell sits above them all and could call them directly; they are
// reached through this table so that the shell's own tests can run the
// menu and the abort with stand-ins.  Null (reset_all) calls nothing;
// install_hooks puts the program's own routines in.
struct Hooks {
  void (*gvinit)() = nullptr;
  void (*dbclos)() = nullptr;
  void (*expclo)() = nullptr;
  void (*datbas)(int& choice) = nullptr;
  void (*dosfnc)() = nullptr;
};
extern Hooks HOOKS;
// Installs the program's own routines: HOOKS, the hand-back of the
// definition menu and the expression store's screen width.  The program
// calls it before the main menu, and so do tests that run the real paths.
void install_hooks();

}  // namespace shell
