// The main program, the main menu and the abort path.
#pragma once

namespace shell {

// Thrown by abrtitd to unwind to the resume point at the main menu.
struct AbortToMainMenu {};
// Thrown to end the process with an exit code (hand-back, fatal start-up).
struct ProgramExit {
  int code;
};

// Runs the program from start-up to shut-down; returns the exit code.
int define(const char* tail);
// Abandons whatever is running and resumes at the main menu.
[[noreturn]] void abrtitd();
// Cancel poll for long operations: never requests a cancel.
inline int abort_poll() { return 0; }

// Hooks the later subsystems fill in (database close at abort, expression
// work files, global variables, the definition driver, DOS functions).
struct Hooks {
  void (*gvinit)() = nullptr;
  void (*dbclos)() = nullptr;
  void (*expclo)() = nullptr;
  void (*datbas)(int& choice) = nullptr;
  void (*dosfnc)() = nullptr;
};
extern Hooks HOOKS;

}  // namespace shell
