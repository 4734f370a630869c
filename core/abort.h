// The two ways out of whatever is running: the abort to the main menu
// (Ctrl-Break, the end of headless input) and ending the program with an
// exit code.  Both are exceptions so every scope on the way unwinds.
#pragma once

namespace core {

// Thrown by abrtitd to unwind to the resume point at the main menu.
struct AbortToMainMenu {};
// Thrown to end the process with an exit code (hand-back, fatal start-up).
struct ProgramExit {
  int code;
};

// The work done before the unwind (closing the database, releasing the
// pool...); installed by the program at start-up.
using AbortHook = void (*)();
void set_abort_hook(AbortHook hook);

// Abandons whatever is running: clears the pending break, runs the
// installed hook and throws AbortToMainMenu.
[[noreturn]] void abrtitd();

// Cancel poll for long operations: never requests a cancel.
inline int abort_poll() { return 0; }

}  // namespace core
