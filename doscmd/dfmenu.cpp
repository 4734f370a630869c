// The DOS-functions menus' shared parts: a numbered menu shown afresh with
// the status line naming the menu, the operand prompts with their fields,
// and the tail that follows every command.
#include "doscmd/dfmenu.h"

#include "core/shared.h"
#include "core/text.h"
#include "doscmd/doscmd.h"
#include "host/terminal/video.h"
#include "ui/help/help.h"
#include "ui/input/input.h"
#include "ui/menus/menu.h"
#include "ui/messages/message.h"
#include "ui/screen/screen.h"

namespace doscmd {

namespace {

void show_menu(const MenuSpec& m) {
  char title[80];
  int tlen = ui::msgtxt(title, m.title, 80);
  ui::inmenu(title, tlen, 2, 0, 1, 2, 4);
  for (int i = 0; i < m.count; ++i) ui::ldmmsg(m.items[i]);
  ui::apxclr(1, 23);
  ui::bld24(1);
  ui::msgvrm(0, 2225, 0, 2226);
  if (m.sub_name != 0) ui::msgvrm(1, m.sub_name, 0, 2218);
  ui::msgtxt(ui::SCRTXT.status, m.sub_name != 0 ? 2226 : 2227, 80);
  ui::bottom();
}

}  // namespace

int dfpick(const MenuSpec& m) {
  show_menu(m);
  int choice = 1;
  for (;;) {
    int key = 0;
    char text[80];
    ui::picks(choice, key, text);
    if (choice == 0 || key == ui::KEYCOD.esc) return 0;
    if (key == ui::kHelpKey) {
      ui::apxhlp(m.help[choice - 1], 0, 0, 0);
      continue;
    }
    if (key != 0) {
      ui::beep();
      continue;
    }
    return choice;
  }
}

void dfstart() {
  core::blank(CMDOPS.text, kOpBlank);
  ui::SCRTXT.msg_used = 0;
  ui::bld24(9);
}

bool dfask(int prompt, int row, int width, const char* help, int token, int unit) {
  char* field = CMDOPS.text + 4 * (unit - 1);
  ui::setcur(row, 1);
  ui::msgshw(prompt);
  char blanks[80];
  core::blank(blanks, 80);
  uint8_t attr = ui::revatt(static_cast<uint8_t>(core::COLORS.attr));
  ui::setcur(row + 1, 1);
  ui::wrtattr(blanks, 1, width, attr);
  int len = 0;
  for (;;) {
    ui::setcur(row + 1, 1);
    int key = 0;
    ui::readxx(field, width, len, key, attr, 0);
    if (key == 0) break;
    if (key == ui::KEYCOD.esc) return false;
    if (key == ui::kHelpKey) ui::apxhlp(help, 0, 0, 0);
    else ui::beep();
    len = -len;  // editing resumes after the text
  }
  setop(token, unit, field, len);
  return true;
}

void lift_output() {
  constexpr int kFirstRow = 12, kLastOutputRow = 22;
  int row = 1, col = 1;
  ui::getcur(row, col);
  if (row <= kLastOutputRow) return;
  const int lines = row - kLastOutputRow;
  // Rows that would go out of sight must be blank: no output is lost.
  bool room = true;
  for (int r = kFirstRow; r < kFirstRow + lines && room; ++r)
    for (int c = 0; c < host::kCols && room; ++c)
      if (host::read_cell(r - 1, c).ch != ' ') room = false;
  if (!room) {
    // The output already filled the screen: it moves up as a whole.
    for (int i = 0; i < 4; ++i) ui::rmcrlf();
    return;
  }
  host::scroll_up(lines, kFirstRow - 1, 0, host::kRows - 1, host::kCols - 1,
                  static_cast<uint8_t>(core::COLORS.attr));
  ui::setcur(kLastOutputRow, 1);
}

void dftail(bool lift) {
  if (lift) lift_output();
  ui::bottom();
  ui::setcur(23, 1);
  if (ui::SCRTXT.msg_used == 0) ui::anykey();
}

}  // namespace doscmd
