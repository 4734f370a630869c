// The control strings of the terminal in use, read from the system's
// terminfo database for TERM.  Where the entry lacks a string (or there is
// no entry) the common ANSI sequence stands in, except the alternate screen:
// a terminal whose entry has none (the Linux console, vt220) gets none.
#pragma once

#include <string>
#include <vector>

namespace host {

struct TermCaps {
  bool from_database = false;  // the TERM entry was found
  std::string enter_alt;       // alternate screen on ("" = the terminal has none)
  std::string leave_alt;       // alternate screen off
  std::string hide_cursor, show_cursor;
  std::string wrap_off, wrap_on;  // automatic margins
  std::string reset_attrs;        // all attributes off
  std::string clear;              // clear the screen (cursor home)
  std::string alert;  // the bell
  // Cursor addressing, one string per cell of the 80x25 screen.
  std::vector<std::string> cup;
  // The string that puts the cursor at row, col (1-based, 1..25, 1..80;
  // outside that the ANSI form).
  std::string go(int row, int col) const;
};

// The ANSI strings alone (what a terminal without an entry gets).
TermCaps ansi_caps();
// The strings for terminal type `term` (nullptr or "" = no entry).
TermCaps load_term_caps(const char* term);

}  // namespace host
