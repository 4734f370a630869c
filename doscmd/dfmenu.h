// The pieces the DOS-functions menus share: showing a menu afresh and
// taking a choice, the operand prompts, and the tail after a command.
#pragma once

namespace doscmd {

struct MenuSpec {
  int title;            // message number of the title
  const int* items;     // message numbers of the items
  int count;
  int sub_name;         // status-line slot 1 message (0 in the top menu)
  const char* const* help;  // help code of each item
};

// Shows the menu afresh (screen prepared, first item highlighted) and runs
// it until an item is chosen with Enter; returns it, or 0 for Esc.
[[nodiscard]] int dfpick(const MenuSpec& m);

// Starts a prompt screen: the operand area blanked, the message-line flag
// cleared, key-prompt line 9.
void dfstart();
// Asks for one operand: the prompt message at `row`, column 1, the field on
// the row below, `width` wide.  The text becomes token `token` at `unit`.
// False when Esc left the field.
[[nodiscard]] bool dfask(int prompt, int row, int width, const char* help, int token, int unit);
// What a command wrote ends on row 22 at the lowest, so that the key press
// on row 23 and the bottom lines leave it readable: when it went lower, only
// the rows below the prompts (12 to 25) move up, and the menu box stays
// put, as long as the rows going out of sight are blank; output that
// filled the screen moves up four lines as a whole instead.
void lift_output();
// After a command: its output lifted when asked, the bottom lines, the
// cursor to row 23 and a key press unless the message line was used.
void dftail(bool lift);

}  // namespace doscmd
