// Process start and end: host options, terminal set-up and restoration.
//
// start() reads the host-level options (--headless, --screen-log, --drive,
// --help, --version), mounts drives, sets the DOS environment, installs the
// signal handlers and, unless headless, takes over the terminal.  What is
// left of the command line is returned as the DOS command tail.  finish()
// restores the terminal; it is also run from fatal-signal handlers and
// at exit, so the terminal is restored on every path.
#pragma once

#include <string>

namespace host {

struct StartResult {
  bool exit_now = false;  // --help or --version was handled, or a bad option
  int exit_code = 0;
  std::string tail;       // DOS command tail (words re-joined with blanks)
};

StartResult start(int argc, char** argv);
void finish();

bool headless();
// Directory that holds the system files of this build or installation
// (mounted as a drive of its own and named in the default PATH).
std::string system_dir();

// Ctrl-Break handler (INT 23h): installed at start-up step 18; restored at
// shut-down only when it was installed.
void install_break_handler();
void restore_break_handler();
bool break_handler_installed();

// Test support: put the host into headless mode with an in-memory screen
// and no screen log, drives reset to `c_dir`.
void start_for_tests(const std::string& c_dir);

}  // namespace host
