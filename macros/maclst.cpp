// maclst: lists every keyboard macro (key name, " = ", the keys of its text)
// on a cleared screen, a page at a time.
#include "macros/macro.h"
#include "macros/scrsave.h"
#include "ui/input/input.h"
#include "ui/messages/message.h"
#include "ui/screen/screen.h"

namespace macros {

namespace {

// Reads one raw key, with the scan code of an extended key; returns the
// first byte.
int raw_key() {
  const int k = ui::keyget();
  if (k == 0) ui::keyget();
  return k;
}

// Writes the text of entry k; returns false when its last byte was Enter
// (whose name already ended the line).
bool show_text(int k) {
  const int start = MACTAB.start[k];
  const int len = MACTAB.len[k];
  bool scan_next = false;
  bool ended_with_enter = false;
  for (int i = 0; i < len; ++i) {
    const int pos = start + i;  // 1-based pool position
    if (pos < 1 || pos > kMacroPool) break;
    const int byte = MACTAB.pool[pos - 1];
    int row = 0, col = 0;
    ui::getcur(row, col);
    if (col > 70) {
      ui::newline();
      ui::getcur(row, col);
    }
    if (col < 4) ui::wrtext("   ", 3);
    ended_with_enter = false;
    if (scan_next) {
      chdisp(byte, 0);
      scan_next = false;
    } else if (byte == 0) {
      scan_next = true;
    } else {
      chdisp(byte, 1);
      ended_with_enter = byte == 13;
    }
  }
  return !ended_with_enter;
}

}  // namespace

void maclst() {
  if (MACTAB.count <= 0) return;
  ScreenCopy copy;
  copy.take();
  for (int k = 1; k <= MACTAB.count; ++k) {
    int row = 0, col = 0;
    ui::getcur(row, col);
    if (row >= 23) {
      ui::newline();
      ui::msgshw(2102);
      const int key = ui::keyget();
      if (key == 27) break;
      if (key == 0) ui::keyget();
      ui::apxclr(1, 25);
    }
    chdisp(MACTAB.key[k], 0);
    ui::wrtext(" = ", 3);
    if (show_text(k)) ui::newline();
  }
  ui::newline();
  ui::msgshw(2010);
  raw_key();
  copy.give_back();
}

}  // namespace macros
