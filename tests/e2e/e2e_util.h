// Helpers of the end-to-end tests: message texts as the program shows them.
#pragma once

#include <string>

namespace e2e {

// The expanded text of a message from the built system files.
std::string msg(int number);
// The text of a message up to its first variable (shown empty as two
// blanks here), for messages whose variables the program fills.
std::string msg_prefix(int number);
// msg_prefix without the blanks at its end (a terminal capture drops them
// at the end of a row).
std::string msg_head(int number);

}  // namespace e2e
