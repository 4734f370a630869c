// fldkey: one editing key applied to a field's text, for both field editors.
#include "ui/input/fldkey.h"

#include <algorithm>

namespace ui {

// Both editors ask this only after fldkey() returned kOther, so Enter, Left and Right, which
// fldkey() settles itself, are not tested here.
bool leaves_field(int k) {
  const KeyCod& kc = KEYCOD;
  if (k == kc.esc || k == kc.up || k == kc.down || k == kc.tab || k == kc.shift_tab ||
      k == kc.home || k == kc.end || k == kc.pgup || k == kc.pgdn)
    return true;
  for (int i = 1; i <= 10; ++i)
    if (k == kc.f[i]) return true;
  // Stops at 9 because the editors handle shift_f[10] themselves, calling tgl24() and staying in
  // the field.
  for (int i = 1; i <= 9; ++i)
    if (k == kc.shift_f[i]) return true;
  return false;
}

FldAct fldkey(FldText& t, int k, int& from, int& to) {
  const KeyCod& kc = KEYCOD;
  char* buf = t.buf;
  int& last = t.last;
  int& pos = t.pos;
  if (k == kc.enter) return FldAct::kEnter;
  // Del is 0x7F, inside the printable range, so without the exclusion it would be typed as text.
  if (k >= 32 && k <= 255 && k != kc.del) {
    // Typing in the last position leaves pos at fieldlen + 1, one past the buffer.
    if (pos > t.fieldlen) return FldAct::kRefused;
    buf[pos - 1] = static_cast<char>(k);
    from = to = pos;
    if (pos > last) last = pos;
    ++pos;
    return FldAct::kChanged;
  }
  if (k == kc.del) {
    if (last == 0 || pos > last) return FldAct::kRefused;
    // "ABCD" with pos 2 becomes "ACD ": 2..4 is redrawn, including the freed cell, and last drops
    // to 3.
    for (int i = pos; i < last; ++i) buf[i - 1] = buf[i];
    buf[last - 1] = ' ';
    from = pos;
    to = last;
    --last;
    return FldAct::kChanged;
  }
  if (k == kc.ins) {
    if (last == 0 || last >= t.fieldlen) return FldAct::kRefused;
    // Stays an empty range when the cursor is past the text: nothing is inserted, yet there is no
    // beep.
    from = pos;
    to = pos - 1;
    if (pos <= last) {
      // Goes from the end down so no character is overwritten before it is copied; last < fieldlen
      // keeps buf[last] inside the field.
      for (int i = last; i >= pos; --i) buf[i] = buf[i - 1];
      buf[pos - 1] = ' ';
      ++last;
      to = last;
    }
    return FldAct::kChanged;
  }
  if (k == kc.backspace) {
    if (pos <= 1) return FldAct::kRefused;
    --pos;
    // Blanks in place without closing the gap: "ABC" with pos 3 becomes "A C", and last stays 3.
    buf[pos - 1] = ' ';
    from = to = pos;
    if (pos == last) last = pos - 1;
    return FldAct::kChanged;
  }
  if (k == kc.left) {
    if (pos <= 1) return FldAct::kLeaves;
    --pos;
    return FldAct::kMoved;
  }
  if (k == kc.right) {
    // With "ABC", Right at pos 3 leaves the field, unless right_past_last allows the step to 4.
    const bool at_end = t.right_past_last ? pos > last : pos >= last;
    if (at_end || pos >= t.fieldlen) return FldAct::kLeaves;
    ++pos;
    return FldAct::kMoved;
  }
  if (k == kc.ctrl_left) {
    pos = 1;
    return FldAct::kMoved;
  }
  if (k == kc.ctrl_right) {
    // The outer max keeps pos at 1 for a field of length 0.
    pos = std::max(1, std::min(last + 1, t.fieldlen));
    return FldAct::kMoved;
  }
  return FldAct::kOther;
}

}  // namespace ui
