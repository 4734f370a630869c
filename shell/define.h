// The main program, the main menu and the abort path.
#pragma once

#include "core/abort.h"

namespace shell {

// Runs the program from start-up to shut-down; returns the exit code.
[[nodiscard]] int define(const char* tail);
// The exit code when a message or character-table file is missing or
// unreadable (the program ends after its message and a key).
inline constexpr int kExitSystemFile = 5;
// What abrtitd does before unwinding to the main menu: closes the open
// database and the expression work files and releases every pool block.
void abort_cleanup();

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
