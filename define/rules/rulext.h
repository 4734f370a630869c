// What the rules screens take from the definition session.
#pragma once

namespace define {

// True when `name` is a hidden system name of that kind (0 table, 1 column).
[[nodiscard]] bool rlhide(const char name[8], int kind);
// The definition list behind F3.
void rllist();

}  // namespace define
