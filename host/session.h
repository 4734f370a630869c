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
#include <utility>
#include <vector>

namespace host {

struct StartResult {
  bool exit_now = false;  // --help or --version was handled, or a bad option
  int exit_code = 0;
  std::string tail;       // DOS command tail (words re-joined with blanks)
  // A companion command (--check, --schema, --dump, --compact: "check",
  // "schema", "dump", "compact"; "" = none) with --all and the words after
  // the options.  It runs without a terminal and without reading standard
  // input (--compact may ask for a password on the controlling terminal).
  std::string command;
  bool all = false;
  bool strict = false;    // --strict (with --load)
  bool skip_bad = false;  // --skip-bad (with --load)
  std::vector<std::string> words;
};

StartResult start(int argc, char** argv);
void finish();

// The host options of a command line (the words after the program name).
struct HostOptions {
  bool headless = false;
  std::string screen_log;                            // "" = none
  std::vector<std::pair<char, std::string>> drives;  // --drive X=DIR, in order
  bool help = false;
  bool version = false;
  std::string error;  // a bad option: the message to show ("" = none)
  std::string tail;   // the DOS command tail
  std::string command;             // companion command ("" = none)
  bool all = false;                // --all
  bool strict = false;             // --strict
  bool skip_bad = false;           // --skip-bad
  std::vector<std::string> words;  // the words of the tail, one by one
};
HostOptions parse_host_options(const std::vector<std::string>& words);
// The --help text.
std::string usage_text();

[[nodiscard]] bool headless();
// Directory that holds the system files of this build or installation
// (mounted as a drive of its own and named in the default PATH).
std::string system_dir();

// Ctrl-Break handler (INT 23h): installed late in start-up; restored at
// shut-down only when it was installed.  Before it is installed Ctrl-C and
// SIGINT still just set the break flag.
void install_break_handler();
void restore_break_handler();
[[nodiscard]] bool break_handler_installed();

}  // namespace host
