// The steps of the column screen, shared by its two source files.
#pragma once

#include <cstdint>

namespace define::attfil {

// How a step of the column screen ends.
enum class Step {
  Reread,  // read the name of the current position again
  Blank,   // read it again from an empty field
  Done,    // the column is defined: go on to the index question
  Reset,   // Shift-F5: reload the table and start again at position 1
};

// Keys every step of the screen treats alike: F3 lists, the dump keys do
// nothing while the diagnostics level is above 3.  True when the key was
// one of them (the step then asks again).
[[nodiscard]] bool common_key(int key);
// The reverse attribute of the fields.
uint8_t field_attr();
// Draws a field's text at the cursor in that attribute, keeping the cursor.
void show_field(const char* text, int len);
// Type of column pos in the stored table (0 for a new column or a new
// table), and its stored index root.
[[nodiscard]] int stored_type(int pos);
[[nodiscard]] int32_t stored_root(int pos);
// Computed columns of the table other than position pos.
[[nodiscard]] int other_computed(int pos);
// Stores an accepted name at pos: grows colCount, renames references when
// the name changed.
void store_name(int pos, const char name[8]);

// Step 6: the type menu; `code` receives 1..8, or 9 for a computed column.
Step type_menu(int pos, int& code);
// Step 7: the expression of a computed column; `type` receives the result
// type, `text_len` the TEXT length that holds what the expression gives.
Step expression(int pos, int& type, int& text_len);
// Step 8: the TEXT length and the row size; stores the column.  A computed
// column proposes `text_len` for a TEXT result.
Step length(int pos, const char name[8], int type, bool computed, int text_len = 0);
// Step 10: the index question.
void index_question(int pos);

}  // namespace define::attfil
