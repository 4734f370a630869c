// readpw: the field editor in mask mode.  It edits a private copy that
// starts empty, so no key can bring the stored text to the screen, and it
// keeps keystroke recording off while it runs: only the key that ends the
// field reaches a recording, and playback waits for the user here.
#include "ui/input/readpw.h"

#include <algorithm>
#include <cstring>

#include "ui/input/fldkey.h"
#include "ui/input/input.h"
#include "ui/screen/screen.h"
#include "core/text.h"

namespace ui {

namespace {

constexpr int kMaxField = 80;

void edit_masked(char* field, int fieldlen, int& len, int& key, uint8_t attr) {
  NoRecordScope no_record(true);
  const KeyCod& kc = KEYCOD;
  fieldlen = std::clamp(fieldlen, 0, kMaxField);
  char typed[kMaxField];
  core::blank(typed, kMaxField);
  int last = 0;  // characters typed, blanks inside included
  int pos = 1;
  key = 0;

  int row = 1, col = 1;
  getcur(row, col);
  // The mask: one mask character per typed position, blanks after them.
  auto draw = [&]() {
    char mask[kMaxField];
    for (int i = 0; i < fieldlen; ++i) mask[i] = i < last ? kMaskChar : ' ';
    setcur(row, col);
    wrtattr(mask, 1, fieldlen, attr);
  };
  draw();

  for (;;) {
    setcur(row, std::min(col + pos - 1, 80));
    int k = spchin();
    FldText t{typed, fieldlen, last, pos, true};
    int from = 0, to = 0;
    FldAct act = fldkey(t, k, from, to);
    last = t.last;
    pos = t.pos;
    if (act == FldAct::kEnter) {
      key = 0;
      break;
    }
    if (act == FldAct::kRefused) {
      beep();
      continue;
    }
    if (act == FldAct::kLeaves) {
      key = k;
      break;
    }
    if (act == FldAct::kOther) {
      if (k == kc.ctrl_x) {
        core::blank(typed, kMaxField);
        last = 0;
        pos = 1;
      } else if (k == kc.shift_f[10]) {
        tgl24();
        continue;
      } else if (leaves_field(k)) {
        key = k;
        break;
      } else {
        beep();
        continue;
      }
    }
    draw();
  }
  len = last;
  if (key == 0 && last > 0) std::memcpy(field, typed, static_cast<size_t>(fieldlen));
  std::memset(typed, 0, sizeof typed);
}

}  // namespace

void readpw(char* field, int fieldlen, int& len, int& key, uint8_t attr) {
  MaskedField masked;
  edit_masked(field, fieldlen, len, key, attr);
  masked.ended();
}

}  // namespace ui
