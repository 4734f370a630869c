// yesno: the two-word yes/no choice at the cursor.  The words come from
// messages 2071 and 2072; their first letters select them.
#include "core/text.h"
#include "ui/menus/dialog.h"
#include "ui/input/input.h"
#include "ui/messages/message.h"
#include "ui/screen/screen.h"

namespace ui {

namespace {

// Shows two words side by side and moves the highlight by arrows, space or first letters until
// Enter, Esc, F3 or F10 ends the wait. The struct keeps both texts and the starting cursor
// position, so each redraw lands in the same place. yesno_letter applies the same first-letter
// test to a key its caller already has, fetching the words itself.
struct Words {
  char yes[8], no[8];
  int yes_len, no_len;
  int row, col;  // where the yes word starts

  // selected: 1 yes, 0 no, negative neither.
  void draw(int selected) const {
    const int no_col = col + yes_len + 2;
    setcur(row, col);
    if (selected == 1) wrrev(yes, yes_len); else wrtext(yes, yes_len);
    setcur(row, no_col);
    if (selected == 0) wrrev(no, no_len); else wrtext(no, no_len);
    setcur(row, selected == 0 ? no_col : col);
  }
};

bool is_letter_of(int key, const char* word, int len) {
  // The range test comes before the cast, which would fold a larger code onto a letter: 345 would
  // become 89, 'Y'.
  if (len < 1 || key < 1 || key > 255) return false;
  const char c = static_cast<char>(key);
  return core::streq(&c, word, 1);
}

}  // namespace

int yesno_letter(int key) {
  char word[8];
  int len = core::lenb(word, msgtxt(word, 2071, 8));
  if (is_letter_of(key, word, len)) return 1;
  len = core::lenb(word, msgtxt(word, 2072, 8));
  return is_letter_of(key, word, len) ? 0 : -1;
}

void yesno(int& answer, int& result) {
  Words w{};
  w.yes_len = core::lenb(w.yes, msgtxt(w.yes, 2071, 8));
  w.no_len = core::lenb(w.no, msgtxt(w.no, 2072, 8));
  getcur(w.row, w.col);

  const int answer_in = answer;
  int selected = answer_in == 1 ? 1 : answer_in == 0 ? 0 : -1;
  w.draw(selected);

  const KeyCod& kc = KEYCOD;
  for (;;) {
    const int key = spchin();
    if (key == kc.enter) { result = 0; break; }
    if (key == kc.f[3]) { result = 3; break; }
    if (key == kc.esc) { result = 2; break; }
    if (key == kc.f[10]) { result = 1; break; }
    if (key == kc.right || is_letter_of(key, w.no, w.no_len)) {
      selected = 0;
    } else if (key == kc.left || is_letter_of(key, w.yes, w.yes_len)) {
      selected = 1;
    } else if (key == kc.space) {
      // With neither word highlighted (-1), space goes to yes first.
      selected = selected == 1 ? 0 : 1;
    } else if (key == kc.shift_f[10]) {
      tgl24();
      continue;
    } else {
      beep();
      continue;
    }
    w.draw(selected);
  }
  // Runs after every ending key, Esc included. Unless yes was both the initial and the final
  // state, the answer is stored and redrawn; -1 becomes 0, so Enter with neither highlighted gives
  // no.
  if (!(selected == 1 && answer_in == 1)) {
    answer = selected == 1 ? 1 : 0;
    w.draw(answer);
  }
}

}  // namespace ui
