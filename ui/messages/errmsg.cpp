// Numbered messages on the message line (row 1), with "press a key" on the
// key-prompt line and a wait for a key.
#include "core/dbstat.h"
#include "core/shared.h"
#include "storage/files/dbstate.h"
#include "ui/input/input.h"
#include "ui/messages/message.h"
#include "ui/screen/screen.h"

namespace ui {
namespace {

struct Saved {
  int row = 1, col = 1;
  int16_t attr = 7;
};

// Clears row 1 and shows `number` there in the row-1 attribute; the cursor
// is left after the message.
void show_on_row1(int number, uint8_t a1) {
  apxclr(1, 1);
  core::COLORS.attr = a1;
  msgshw(number);
}

void restore(const Saved& s) {
  apxclr(1, 1);
  show24();
  setcur(s.row, s.col);
}

}  // namespace

void errmsg(int number) {
  SCRTXT.msg_used = 1;
  if (storage::DBSTATE.msg_switch == 0) return;
  core::Colors& k = core::COLORS;
  uint8_t a1 = msgclr(1), a24 = msgclr(24);
  Saved s;
  s.attr = k.attr;
  getcur(s.row, s.col);

  show_on_row1(number, a1);
  int r1 = 1, c1 = 1;
  getcur(r1, c1);
  k.attr = a24;
  apxclr(24, 24);
  msgshw(2010);
  setcur(r1, c1);
  k.attr = s.attr;

  beep();
  spchin();
  restore(s);
}

void errmsg_below(int number) {
  SCRTXT.msg_used = 1;
  if (storage::DBSTATE.msg_switch == 0) return;
  core::Colors& k = core::COLORS;
  const uint8_t a1 = msgclr(1);
  Saved s;
  s.attr = k.attr;
  getcur(s.row, s.col);
  show_on_row1(number, a1);
  apxclr(2, 2);
  msgshw(2010);
  k.attr = s.attr;
  beep();
  spchin();
  setcur(s.row, s.col);
}

void errmsg2(int first, int second) {
  SCRTXT.msg_used = 1;
  if (storage::DBSTATE.msg_switch == 0) return;
  core::Colors& k = core::COLORS;
  uint8_t a1 = msgclr(1);
  Saved s;
  s.attr = k.attr;
  getcur(s.row, s.col);

  show_on_row1(first, a1);
  int r1 = 1, c1 = 1;
  getcur(r1, c1);
  if (c1 < 80) setcur(r1, c1 + 1);
  msgshw(second);
  k.attr = s.attr;

  beep();
  spchin();
  restore(s);
}

}  // namespace ui
