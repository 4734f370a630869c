// spchin: the key reader every menu, prompt and field uses.  Replays
// keyboard macros (with the "&" pause), translates extended keys into the
// program's key codes, runs the macro and keystroke-file keys and rejects
// keys the program does not use with a beep.
#include "ui/input/input.h"
#include "ui/input/keystream.h"
#include "ui/screen/screen.h"

namespace ui {

namespace {

struct Translation {
  int scan;
  int code;
};

// Scan code of an extended key -> key code.
constexpr Translation kTable[] = {
    {83, 0x7F},  {82, 0x100}, {115, 0x101}, {116, 0x102}, {59, 0x103}, {60, 0x104},
    {61, 0x105}, {62, 0x106}, {63, 0x107},  {64, 0x108},  {65, 0x109}, {66, 0x10A},
    {67, 0x10B}, {68, 0x10C}, {72, 1},      {80, 2},      {75, 3},     {77, 4},
    {15, 5},     {73, 0x10E}, {81, 0x10F},  {71, 0x110},  {79, 0x111},
};
static_assert(sizeof(kTable) / sizeof(kTable[0]) == 23);

// Next byte of the macro being replayed, or -1 when the text is used up
// (replay then goes off).
int macro_byte() {
  int b = REPLAY.left > 0 ? key_stream().macro_byte(REPLAY.next) : -1;
  if (b < 0) {
    REPLAY.on = 0;
    REPLAY.left = 0;
    return -1;
  }
  ++REPLAY.next;
  --REPLAY.left;
  return b;
}

// Starts the replay of the macro bound to `scan`; false when none is.
bool start_macro(int scan) {
  int start = 0, len = 0;
  if (!key_stream().macro_text(scan, start, len)) return false;
  REPLAY.left = static_cast<int16_t>(len);
  REPLAY.next = static_cast<int16_t>(start);
  REPLAY.on = 1;
  REPLAY.paused = 0;
  return true;
}

}  // namespace

int spchin() {
  const KeyCod& kc = KEYCOD;
  for (;;) {
    // 1. The next character: from the macro text, or from the raw reader.
    bool from_macro = false;
    int ch = -1;
    if (REPLAY.on && !REPLAY.paused) {
      ch = macro_byte();
      if (ch == '&') {
        REPLAY.paused = 1;
        ch = -1;
      } else if (ch >= 0) {
        from_macro = true;
      }
    }
    if (ch < 0) {
      ch = keyget();
      if (REPLAY.on && REPLAY.paused && ch == kc.enter) {
        // Enter ends the pause and is not delivered.
        REPLAY.paused = 0;
        continue;
      }
    }

    // 2.-4. Plain characters.
    if (ch == 127) {
      beep();
      continue;
    }
    if (ch >= 32) return ch;
    if (ch == kc.enter || ch == kc.backspace || ch == kc.esc || ch == kc.tab ||
        ch == kc.ctrl_x || ch == kc.ctrl_g)
      return ch;

    // 5. Extended keys: the scan code comes from the same source as the 0.
    if (ch == 0) {
      int scan;
      if (from_macro) {
        scan = macro_byte();
        if (scan < 0) continue;  // a text ending in a lone 0: replay is over
      } else {
        scan = keyget();
        if (start_macro(scan)) continue;
      }
      for (const Translation& t : kTable) {
        if (t.scan == scan) return t.code;
      }
      if (key_stream().shift_f(scan)) {
        show25();  // recording may have started or stopped
        continue;
      }
      if (scan >= 84 && scan <= 93) return scan + 190;
    }

    // 6. Anything else.
    beep();
  }
}

}  // namespace ui
