// macdef: defines, replaces or removes the keyboard macro of an extended
// key.  The keys typed are only stored and echoed, never acted on.  While a
// playback file runs the routine works quietly: nothing is shown and the
// screen is left alone.
#include "macros/macro.h"
#include "macros/scrsave.h"
#include "ui/input/input.h"
#include "ui/messages/message.h"
#include "ui/screen/screen.h"

namespace macros {

namespace {

// Removes the macro bound to `key`, closing the gap in the text pool.
void remove_macro(int key) {
  int r = 0;
  for (int k = 1; k <= MACTAB.count; ++k) {
    if (MACTAB.key[k] == key) {
      r = k;
      break;
    }
  }
  if (r == 0) return;
  const int s = MACTAB.start[r];
  const int l = MACTAB.len[r];
  MACTAB.len[r] = 0;
  MACTAB.start[r] = 0;
  for (int i = s + l; i <= kMacroPool; ++i) MACTAB.pool[i - l - 1] = MACTAB.pool[i - 1];
  for (int j = 1; j <= MACTAB.count; ++j) {
    if (MACTAB.start[j] > s) MACTAB.start[j] = static_cast<int16_t>(MACTAB.start[j] - l);
    if (j > r) {
      MACTAB.start[j - 1] = MACTAB.start[j];
      MACTAB.len[j - 1] = MACTAB.len[j];
      MACTAB.key[j - 1] = MACTAB.key[j];
    }
  }
  const int last = MACTAB.count;
  MACTAB.key[last] = 0;
  MACTAB.len[last] = 0;
  MACTAB.start[last] = 0;
  MACTAB.count = static_cast<int16_t>(last - 1);
}

int free_space() {
  int used = 0;
  for (int k = 1; k <= MACTAB.count; ++k) used += MACTAB.len[k];
  return kMacroPool - used;
}

// Gives the new entry its length; an empty entry is dropped.
void finish_entry(int entry, int stored) {
  if (stored > 0) {
    MACTAB.len[entry] = static_cast<int16_t>(stored);
    return;
  }
  MACTAB.key[entry] = 0;
  MACTAB.len[entry] = 0;
  MACTAB.start[entry] = 0;
  MACTAB.count = static_cast<int16_t>(entry - 1);
}

void new_line_past_70() {
  int row = 0, col = 0;
  ui::getcur(row, col);
  if (col > 70) ui::newline();
}

// Steps after the macro key: records the keystrokes of the new macro.
void record_macro(int macro_key, bool quiet) {
  remove_macro(macro_key);
  const int free = free_space();
  const int entry = MACTAB.count + 1;
  if (entry > kMacroCount) return;
  const int start = kMacroPool + 1 - free;
  MACTAB.count = static_cast<int16_t>(entry);
  MACTAB.key[entry] = static_cast<int16_t>(macro_key);
  MACTAB.start[entry] = static_cast<int16_t>(start);
  MACTAB.len[entry] = 0;
  if (!quiet) ui::msgshw(2007);

  const int define_key = MACTAB.define_key;
  int stored = 0;
  auto store = [&](int byte) {
    MACTAB.pool[start - 1 + stored] = static_cast<uint8_t>(byte);
    ++stored;
  };
  bool full = false;
  try {
    for (;;) {
      if (!quiet) new_line_past_70();
      const int k = ui::keyget();
      if (k == 0) {
        if (stored + 1 > free) {
          // Not even the 0 fits.  Its scan code is taken with it, so the
          // wait below is a real one; the define key just ends a macro that
          // fills the pool exactly.
          full = ui::keyget() != define_key;
          break;
        }
        store(0);
        const int scan = ui::keyget();
        if (scan == define_key) {
          --stored;  // the 0 of the closing key is not part of the text
          break;
        }
        if (!quiet) chdisp(scan, 0);
        if (stored + 1 > free) {
          // Drop the 0 too: a text never ends in half an extended key.
          --stored;
          full = true;
          break;
        }
        store(scan);
      } else {
        if (!quiet) chdisp(k, 1);
        if (stored + 1 > free) {
          full = true;
          break;
        }
        store(k);
      }
    }
    if (full) {
      if (!quiet) {
        ui::msgshw(2118);
        ui::newline();
        ui::msgshw(2010);
      }
      if (ui::keyget() == 0) ui::keyget();
    }
  } catch (...) {
    // Abandoned (Ctrl-Break): keep what was stored so the table stays whole.
    finish_entry(entry, stored);
    throw;
  }
  finish_entry(entry, stored);
}

}  // namespace

void macdef() {
  const bool quiet = (MACCTL.playback & 1) != 0;
  ScreenCopy copy;
  if (!quiet) {
    copy.take();
    ui::msgshw(2005);
    ui::msgshw(2006);
  }
  if (ui::keyget() == 0) {
    const int macro_key = ui::keyget();
    if (!quiet) chdisp(macro_key, 0);
    if (macro_key != MACTAB.define_key) record_macro(macro_key, quiet);
  }
  if (!quiet) {
    ui::msgshw(2008);
    copy.give_back();
  }
}

}  // namespace macros
