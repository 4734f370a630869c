// picks: draws the current menu in its box and lets the user move the
// highlight (arrows, paging, first letters or digits) until an item is
// chosen with Enter, Esc is pressed or a returned function key ends it.
#include <algorithm>

#include "core/text.h"
#include "ui/input/input.h"
#include "ui/menus/menu.h"
#include "ui/messages/message.h"
#include "ui/screen/screen.h"

namespace ui {

namespace {

bool returned_key(int k) {
  const KeyCod& kc = KEYCOD;
  if (k == kc.ctrl_g) return true;
  for (int i = 1; i <= 10; ++i)
    if (k == kc.f[i]) return true;
  for (int i = 1; i <= 9; ++i)
    if (k == kc.shift_f[i]) return true;
  return false;
}

// First item after `from` (wrapping) whose first character equals `ch`
// under the collation compare; 0 when none.
int first_letter(int from, int ch) {
  int n = MNUDEF.count;
  char key = static_cast<char>(ch);
  char text[80];
  for (int step = 1; step <= n; ++step) {
    int i = (from - 1 + step) % n + 1;
    if (mnulen(i) < 1) continue;
    mnutxt(i, text);
    if (core::streq(text, &key, 1)) return i;
  }
  return 0;
}

}  // namespace

void picks(int& choice, int& key, char* text_out) {
  MnuDef& m = MNUDEF;
  const KeyCod& kc = KEYCOD;
  const bool numbered = m.kind == 2 || m.kind == -2;
  const int n = m.count;

  // 1.-2. The box.
  choice = std::clamp(choice, 0, static_cast<int>(n));
  key = 0;
  setcur(m.top_row, 1);
  boxer(m.rows_used, MNUTTL, m.title_len);

  // 3. The window; a flowing menu starts with the chosen item in view.
  m.first_visible = 1;
  m.last_visible = m.rows_used;
  int first_drawn = 1;
  if (!numbered && choice > 1 && mnurow(choice) > m.last_visible) {
    m.last_visible = static_cast<int16_t>(mnurow(choice));
    m.first_visible = static_cast<int16_t>(m.last_visible - m.rows_used + 1);
    while (first_drawn < n && mnurow(first_drawn) < m.first_visible) ++first_drawn;
  }

  // 4. The items.
  for (int i = first_drawn; i <= n; ++i) {
    int hidden = 1;
    gotoix(i, 0, hidden);
    if (hidden) break;
    mnudrw(i, false);
  }
  mnumore();

  int cur = choice;
  auto finish = [&]() {
    choice = cur;
    if (!numbered && cur > 0 && text_out) {
      mnutxt(cur, text_out);
      core::blank(text_out + mnulen(cur), m.widest - mnulen(cur));
    }
    setcur(m.top_row + m.rows_used + 2, 1);
  };

  // 5.-6. The starting choice.
  if (cur == 0) {
    if (n > 0) {
      int hidden = 0;
      gotoix(1, 0, hidden);
    }
    finish();
    return;
  }
  mnudrw(cur, true);
  if (m.kind < 0) return;

  // 7. The key loop.
  for (;;) {
    int k = spchin();
    int target = cur;
    bool page = false;
    bool chosen = false;

    if (k == kc.enter) {
      break;
    } else if (k == kc.esc) {
      cur = 0;
      key = kc.esc;
      break;
    } else if (k == kc.shift_f[10]) {
      tgl24();
      continue;
    } else if (m.keys_returned == 1 && returned_key(k)) {
      key = k;
      break;
    } else if (k == kc.right || k == kc.tab || k == kc.space) {
      target = cur % n + 1;
    } else if (k == kc.left || k == kc.shift_tab) {
      target = cur == 1 ? n : cur - 1;
    } else if (k == kc.up) {
      target = gotocl(cur, 1);
    } else if (k == kc.down) {
      target = gotocl(cur, 2);
    } else if (k == kc.pgup) {
      target = gotocl(cur, 3);
      page = true;
    } else if (k == kc.pgdn) {
      target = gotocl(cur, 4);
      page = true;
    } else if (k == kc.ctrl_left) {
      target = gotocl(cur, 5);
    } else if (k == kc.ctrl_right) {
      target = gotocl(cur, 6);
    } else if (k == kc.home) {
      target = 1;
    } else if (k == kc.end) {
      target = n;
    } else if (numbered) {
      if (k >= '1' && k <= '9' && k - '0' <= n) {
        target = k - '0';
        chosen = m.letter_selects == 1;
      } else {
        beep();
        continue;
      }
    } else {
      int found = (k >= 0 && k <= 255) ? first_letter(cur, k) : 0;
      if (found == 0) {
        beep();
        continue;
      }
      target = found;
      chosen = m.letter_selects == 1;
    }

    if (target != cur && target >= 1 && target <= n) {
      mnudrw(cur, false);
      int hidden = 0;
      // Put the cursor back on the old item first: paging keeps its row.
      int dummy = 1;
      gotoix(cur, 0, dummy);
      gotoix(target, page ? 1 : 0, hidden);
      mnudrw(target, true);
      cur = target;
    }
    if (chosen) break;
  }

  // 8.
  finish();
}

}  // namespace ui
