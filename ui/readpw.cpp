// readpw: the field editor in mask mode.  It edits a private copy that
// starts empty, so no key can bring the stored text to the screen, and it
// keeps keystroke recording off while it runs.
#include "ui/readpw.h"

#include <algorithm>
#include <cstring>

#include "ui/keyboard.h"
#include "ui/screen.h"
#include "core/text.h"

namespace ui {

namespace {

constexpr int kMaxField = 80;

class NoRecord {
 public:
  NoRecord() : saved_(KBD_NO_RECORD) { KBD_NO_RECORD = true; }
  ~NoRecord() { KBD_NO_RECORD = saved_; }
  NoRecord(const NoRecord&) = delete;
  NoRecord& operator=(const NoRecord&) = delete;

 private:
  bool saved_;
};

bool leaves_field(int k) {
  const KeyCod& kc = KEYCOD;
  if (k == kc.esc || k == kc.up || k == kc.down || k == kc.tab || k == kc.shift_tab ||
      k == kc.home || k == kc.end || k == kc.pgup || k == kc.pgdn)
    return true;
  for (int i = 1; i <= 10; ++i)
    if (k == kc.f[i]) return true;
  for (int i = 1; i <= 9; ++i)
    if (k == kc.shift_f[i]) return true;
  return false;
}

}  // namespace

void readpw(char* field, int fieldlen, int& len, int& key, uint8_t attr) {
  NoRecord no_record;
  const KeyCod& kc = KEYCOD;
  fieldlen = std::clamp(fieldlen, 0, kMaxField);
  char typed[kMaxField];
  values::blank(typed, kMaxField);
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
    if (k == kc.enter) {
      key = 0;
      break;
    }
    if (k >= 32 && k <= 255 && k != kc.del) {
      if (pos > fieldlen) {
        beep();
        continue;
      }
      typed[pos - 1] = static_cast<char>(k);
      if (pos > last) last = pos;
      ++pos;
    } else if (k == kc.del) {
      if (last == 0 || pos > last) {
        beep();
        continue;
      }
      for (int i = pos; i < last; ++i) typed[i - 1] = typed[i];
      typed[--last] = ' ';
    } else if (k == kc.ins) {
      if (last == 0 || last >= fieldlen) {
        beep();
        continue;
      }
      if (pos <= last) {
        for (int i = last; i >= pos; --i) typed[i] = typed[i - 1];
        typed[pos - 1] = ' ';
        ++last;
      }
    } else if (k == kc.backspace) {
      if (pos <= 1) {
        beep();
        continue;
      }
      --pos;
      typed[pos - 1] = ' ';
      if (pos == last) last = pos - 1;
    } else if (k == kc.left) {
      if (pos <= 1) {
        key = k;
        break;
      }
      --pos;
    } else if (k == kc.right) {
      if (pos > last || pos >= fieldlen) {
        key = k;
        break;
      }
      ++pos;
    } else if (k == kc.ctrl_left) {
      pos = 1;
    } else if (k == kc.ctrl_right) {
      pos = std::max(1, std::min(last + 1, fieldlen));
    } else if (k == kc.ctrl_x) {
      values::blank(typed, kMaxField);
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
    draw();
  }
  len = last;
  if (key == 0 && last > 0) std::memcpy(field, typed, static_cast<size_t>(fieldlen));
  std::memset(typed, 0, sizeof typed);
}

}  // namespace ui
