// The menus and fields of the rules screens: the keys they share.
#include <iterator>

#include "define/rules/rulext.h"
#include "define/rules/rulinv.h"
#include "core/shared.h"
#include "ui/help/help.h"
#include "ui/input/input.h"
#include "ui/menus/menu.h"
#include "ui/messages/message.h"
#include "ui/screen/screen.h"
#include "core/text.h"

namespace define {

namespace {

// The dump key does nothing; it only exists at a high diagnostics level.
bool dump_key(int key) { return key == ui::KEYCOD.f[8] && core::DEBUGL.level > 3; }

}  // namespace

void rlmenu(int title, int top_row, int window) {
  char text[80];
  int n = ui::msgtxt(text, title, 80);
  ui::inmenu(text, n, top_row, 0, 1, 1, window);
}

bool rlroom(int len, int reserve) {
  const ui::MnuDef& m = ui::MNUDEF;
  const int items = static_cast<int>(std::size(m.item)) - 1;
  const int words = static_cast<int>(std::size(m.area));
  if (m.count + 1 + reserve > items) return false;
  // An item is charged 3 words plus its text at two characters a word, rounded up; a reserved one
  // counts as 13. An 8-character item with reserve 2 needs 3 + 4 + 26 = 33 free words.
  return m.area_used + 3 + (len + 1) / 2 + reserve * (3 + 10) <= words;
}

Leave rlpick(int& choice, const char* help, int keys) {
  ui::bld24(keys);
  // The single help screen goes in as a list of one, so the other overload shows it whichever item
  // is current.
  return rlpick(choice, &help, 1);
}

Leave rlpick(int& choice, const char* const* helps, int count) {
  if (choice < 1 || choice > ui::MNUDEF.count) choice = 1;
  for (;;) {
    int key = 0;
    char text[80];
    ui::bottom();
    ui::picks(choice, key, text);
    // Key 0 means an item was taken; with no item behind it (choice below 1) it counts as Esc.
    if (key == ui::KEYCOD.esc || (key == 0 && choice < 1)) return Leave::Esc;
    if (key == ui::KEYCOD.shift_f[5]) return Leave::Reset;
    if (key == ui::kHelpKey) {
      int h = count > 1 && choice >= 1 && choice <= count ? choice - 1 : 0;
      ui::apxhlp(helps[h], 0, 0, 0);
    } else if (key == ui::KEYCOD.f[3]) {
      rllist();
    } else if (dump_key(key)) {
      // nothing
    } else if (key != 0) {
      ui::beep();
    } else if (choice >= 1 && choice <= ui::MNUDEF.count) {
      return Leave::Chosen;
    }
    // After a key that does not end the menu, a choice outside it goes back to item 1 before picks
    // runs again.
    if (choice < 1 || choice > ui::MNUDEF.count) choice = 1;
  }
}

Leave rlask(int prompt, int row, char* buf, int width, const char* help, int keys) {
  uint8_t attr = ui::revatt(static_cast<uint8_t>(core::COLORS.attr));
  ui::bld24(keys);
  ui::apxclr(row, row);
  ui::setcur(row, 1);
  ui::msgshw(prompt);
  int r = row, c = 1;
  ui::getcur(r, c);
  // The field must end by column 80. With width 40, a cursor left at column 41 just fits (sum 81);
  // at 42 the field starts on the next row instead.
  if (c + width > 81) {
    r = row + 1;
    c = 1;
  }
  // Editing starts after the text the field holds.
  int len = -core::lenb(buf, width);
  for (;;) {
    ui::setcur(r, c);
    ui::wrtattr(buf, 1, width < 81 - c ? width : 81 - c, attr);
    ui::setcur(r, c);
    int key = 0;
    // The caller's buffer is edited directly and no copy is kept here, so a caller that wants the
    // old text back after Reset loads it again, as edrule does.
    ui::readxx(buf, width < 81 - c ? width : 81 - c, len, key, attr, 0);
    if (key == 0) return Leave::Chosen;
    if (key == ui::KEYCOD.esc) return Leave::Esc;
    if (key == ui::KEYCOD.shift_f[5]) return Leave::Reset;
    if (key == ui::kHelpKey) ui::apxhlp(help, 0, 0, 0);
    else if (key == ui::KEYCOD.f[3]) rllist();
    else if (!dump_key(key)) ui::beep();
    len = -len;  // editing resumes after the text
  }
}

}  // namespace define
