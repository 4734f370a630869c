// Records of the program shell: the hand-over request, and the routines
// that fill the shared settings from the settings file, the command line
// and the hand-over file.
#pragma once

#include <cstdint>

#include "core/shared.h"

namespace shell {

struct HandOv {
  int16_t flags = 0;
  char file[94] = {};  // NUL-terminated, up to 93 characters
};
extern HandOv HANDOV;

// Loads QUARO1.MSG; returns 0 or -1 (messages already shown).
[[nodiscard]] int load_settings();

// The DOS command tail parsed into the settings above.  Returns the option
// result word (bit 0: show the banner).  `name80` receives the playback
// file name (blank padded).
[[nodiscard]] int parse_command_line(const char* tail, char name80[80]);

// Reads the hand-over file named in HANDOV (start-up step 14).  A database
// the file names as open becomes define::CALLDB, never an open database.
void read_handover();
// Writes the hand-over file for exit code 3 or 4; false when no file was
// named or a step failed (a file created here is then removed).
[[nodiscard]] bool write_handover(int code);
// The hand-back: writes the file and ends the process with the code; on
// failure beeps, shows help "453" or "463" and returns.
void hand_back(int code);

// The hand-over request as at start-up.
void reset_shell();

}  // namespace shell
