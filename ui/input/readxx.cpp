// readxx: the field editor.  Edits a blank-padded text field at the cursor
// with overtype, insert, delete, undo (Ctrl-X: back to the text the field
// held when its editing began) and cursor keys, and returns the length of
// the text and the key that ended the editing.
#include <algorithm>
#include <string>

#include "core/text.h"
#include "ui/input/fldkey.h"
#include "ui/input/input.h"
#include "ui/screen/screen.h"

namespace ui {

void readxx(char* buf, int fieldlen, int& len, int& key, uint8_t attr, int squeeze,
            bool no_record) {
  NoRecordScope scope(no_record);
  const KeyCod& kc = KEYCOD;
  key = 0;
  if (fieldlen < 0) fieldlen = 0;

  int row = 0, col = 0;
  getcur(row, col);

  // Redraws positions from..to (1-based, inclusive) of the field.
  auto draw = [&](int from, int to) {
    if (from < 1) from = 1;
    if (to > fieldlen) to = fieldlen;
    if (from > to) return;
    // A field longer than the rest of its row goes on at column 1 of the
    // next row.
    while (from <= to) {
      int off = col - 1 + from - 1;
      int n = std::min(to - from + 1, 80 - off % 80);
      setcur(row + off / 80, off % 80 + 1);
      wrtattr(buf, from, n, attr);
      from += n;
    }
  };
  const bool wraps = col + fieldlen - 1 > 80;

  int last = len < 0 ? -len : len;
  last = std::clamp(last, 0, fieldlen);
  int pos = len < 0 ? last + 1 : 1;
  if (pos > fieldlen + 1) pos = fieldlen + 1;
  core::blank(buf + last, fieldlen - last);
  FieldUndo& undo = FIELD_UNDO;
  bool carries_on = len < 0 && undo.buf == buf && undo.row == row && undo.col == col &&
                    undo.fieldlen == fieldlen;
  if (!carries_on) {
    undo.buf = buf;
    undo.row = row;
    undo.col = col;
    undo.fieldlen = fieldlen;
    undo.text.assign(buf, static_cast<size_t>(fieldlen));
    undo.last = last;
  }

  bool first_key = squeeze == kReplaceName;
  for (;;) {
    if (wraps) {
      int off = col - 1 + std::min(pos, fieldlen) - 1;
      setcur(row + off / 80, off % 80 + 1);
    } else {
      setcur(row, std::min(col + pos - 1, 80));
    }
    int k = spchin();
    if (first_key && pos == 1 && k >= 32 && k <= 255 && k != kc.del) {
      core::blank(buf, fieldlen);
      last = 0;
      draw(1, fieldlen);
    }
    first_key = false;

    FldText t{buf, fieldlen, last, pos, false};
    int from = 0, to = 0;
    FldAct act = fldkey(t, k, from, to);
    last = t.last;
    pos = t.pos;
    if (act == FldAct::kEnter) {
      key = 0;
      break;
    }
    if (act == FldAct::kChanged) {
      draw(from, to);
    } else if (act == FldAct::kRefused) {
      beep();
    } else if (act == FldAct::kLeaves) {
      key = k;
      break;
    } else if (act == FldAct::kOther) {
      if (k == kc.ctrl_x) {
        undo.text.copy(buf, static_cast<size_t>(fieldlen));
        last = undo.last;
        draw(1, fieldlen);
        pos = 1;
      } else if (k == kc.shift_f[10]) {
        tgl24();
      } else if (leaves_field(k)) {
        key = k;
        break;
      } else {
        beep();
      }
    }
  }

  len = core::lenb(buf, fieldlen);
  if (squeeze == 1 && len > 0) {
    int n = 0;
    for (int i = 0; i < len; ++i)
      if (buf[i] != ' ') buf[n++] = buf[i];
    core::blank(buf + n, fieldlen - n);
    draw(1, fieldlen);
    len = n;
  }
}

}  // namespace ui
