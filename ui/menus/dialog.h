// Two small dialogues: the yes/no choice at the cursor and the list of the
// databases in the current directory.
#pragma once

namespace ui {

// answer in: 1 = yes highlighted first, 0 = no first, negative = neither;
// out: 1 yes, 0 no.  result: 0 Enter, 1 F10 (help), 2 Esc, 3 F3 (list).
void yesno(int& answer, int& result);
// 1 when `key` is the first letter of the yes word (message 2071), 0 when
// it is that of the no word (2072), -1 otherwise.
[[nodiscard]] int yesno_letter(int key);
// kind 1 = databases.  status 0 = chosen (name_out blank filled to 8),
// 1 = Esc, -1 = nothing to list.
void dblist(int kind, char name_out[8], int& status);

}  // namespace ui
