// Menus built at run time: numbered and flowing layouts in a double-line box.
#pragma once

#include <cstdint>

namespace ui {

// A menu holds up to 90 items (80 catalog names and the extra entries of a
// screen) in 1,024 words of packed records.
inline constexpr int kMenuItems = 90;
inline constexpr int kMenuAreaWords = 1024;

struct MnuDef {
  int16_t title_len;
  int16_t kind;          // 1 flowing, 2 numbered; negative = draw only
  int16_t count;
  int16_t item[kMenuItems + 1];     // item[1..90]: word index of the record in area
  int16_t area[kMenuAreaWords];     // packed records: length, row, column, text
  int16_t area_used;     // words used in area
  int16_t top_row;
  int16_t letter_selects;
  int16_t keys_returned;
  int16_t first_visible;
  int16_t last_visible;
  int16_t widest;
  int16_t rows_used;
  int16_t last_row;
  int16_t window;
};
extern MnuDef MNUDEF;
extern char MNUTTL[80];

void inmenu(const char* title, int title_len, int top_row, int ignored, int keys_returned,
            int kind, int window);
void ldmenu(const char* text, int len, int item_number);
void ldmmsg(int number);
// Kept for completeness: the program itself does not call it.
void l8ndup(const char* name, int& counter);
// key out: 0 for Enter, 27 for Esc, or the KEYCOD code of the function key.
void picks(int& choice, int& key, char* text_out);
// Puts the cursor on an item.  not_visible in: non-zero = never scroll, only
// report (out 1 when the item's row is outside the window); 0 = scroll the
// window to the item (page non-zero: keeping the cursor's screen row).
void gotoix(int item, int page, int& not_visible);
// A flowing menu whose window hides rows shows it on its frame: an up
// arrow near the end of the top line while rows above are hidden, a down
// arrow on the bottom line while rows below are.
void mnumore();
[[nodiscard]] int gotocl(int item, int direction);
void boxer(int rows, const char* title, int title_len);

void reset_menu();

// The packed item records of MNUDEF (items 1..count).
[[nodiscard]] int mnulen(int item);
[[nodiscard]] int mnurow(int item);
[[nodiscard]] int mnucol(int item);
// Copies the item's text (mnulen bytes) to out.
void mnutxt(int item, char* out);
// Draws an item where gotoix puts it: numbered items as "(n)", two blanks
// and the text; flowing items as their text.  `highlight`: the "(n)" marker
// (numbered) or the text (flowing) in reverse video, with the cursor left on
// the digit or the first character.
void mnudrw(int item, bool highlight);

}  // namespace ui
