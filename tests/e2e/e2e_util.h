// Helpers of the end-to-end tests: message texts as the program shows them.
#pragma once

#include <string>
#include <vector>

#include "support/qdrun.h"

namespace e2e {

// The expanded text of a message from the built system files.
std::string msg(int number);
// The text of a message up to its first variable (shown empty as two
// blanks here), for messages whose variables the program fills.
std::string msg_prefix(int number);
// msg_prefix without the blanks at its end (a terminal capture drops them
// at the end of a row).
std::string msg_head(int number);

// Whether a screen shows the main menu (its title, first item and the
// key line).
bool is_main_menu(const qdtest::Snapshot& s);

// Runs the program with -R, drive D: on `d_dir`, the arguments `extra`
// after those, and `input` as its keys.
qdtest::RunResult run_with_drive_d(const std::string& d_dir, const std::string& input,
                                   const std::vector<std::string>& extra = {});

}  // namespace e2e
