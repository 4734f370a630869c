// Small helpers shared by the rules modules.
#pragma once

#include <cstdint>

namespace define {

// The every-table word (message 44) as an 8-character table text.
void every_word(char out[8]);
// The catalog number of table `name` that rules may name (not a view, not
// hidden); 0 when none.
[[nodiscard]] int rule_table_no(const char name[8]);
// The column of table t named `name` (catalog index), 0 when none.
[[nodiscard]] int table_column(int t, const char name[8]);
// The first column named `name` among the tables rules may name (for an
// every-table line), 0 when none.
[[nodiscard]] int any_column(const char name[8]);
// Connector code of a connector text: its position 0..3 among messages
// 39..42, 4 when it matches none.
[[nodiscard]] int connector_code(const char text[8]);
// Deletes the rows of rule ruleNo from firstRow on whose address is at most
// `limit`.  false when a row could not be read or deleted.
[[nodiscard]] bool dlrule_upto(int32_t limit);
// How many rows of rule ruleNo lie at addresses up to `limit`.
[[nodiscard]] int rlrows_upto(int32_t limit);
// Writes the changed rule of the work area under ruleNo again: its new rows
// are added first and its old rows deleted only then, so a rule that
// cannot be written stays as it was.
void rlsave();

}  // namespace define

namespace define {

// How a menu or a field of the rules screens was left.
enum class Leave { Chosen, Esc, Reset };

// Lets the user pick from the current menu: F10 shows `help`, F3 the
// definition list, F8 (dump key, diagnostics above 3) does nothing, other
// keys beep.  Chosen leaves `choice` at 1 or more.  The key-prompt lines
// are those of screen code `keys` (kMenuKeys: a menu whose Shift-F5 starts
// the line or rule again; kChooserKeys: one where it does nothing).
inline constexpr int kMenuKeys = 40;
inline constexpr int kChooserKeys = 39;
Leave rlpick(int& choice, const char* help, int keys = kMenuKeys);
// The same with a help screen per item (helps[choice - 1]); the key-prompt
// lines are the caller's.
Leave rlpick(int& choice, const char* const* helps, int count);
// Shows message `prompt` at `row`, column 1, and edits `width` characters
// of `buf` right after it (reverse attribute).  Shift-F5 gives Reset.  The
// key-prompt lines are those of screen code `keys`.
inline constexpr int kFieldKeys = 31;
Leave rlask(int prompt, int row, char* buf, int width, const char* help, int keys = kFieldKeys);
// Starts a menu with a message as its title.
void rlmenu(int title, int top_row, int window);
// Whether the current menu has room for one more item of `len` characters
// while keeping room for `reserve` more items of up to 20 characters.
[[nodiscard]] bool rlroom(int len, int reserve);

}  // namespace define
