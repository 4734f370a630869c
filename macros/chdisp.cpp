// chdisp: writes the name of a key at the cursor, for the macro screens.
// Kind 1 is an ordinary character, kind 0 the scan code of an extended key.
#include "macros/macro.h"
#include "ui/messages/message.h"
#include "ui/screen/screen.h"

namespace macros {

namespace {

// Function-key names: an optional prefix message, then "F<n>".
void show_fkey(int prefix, int n) {
  if (prefix != 0) ui::msgshw(prefix);
  ui::msgvar_int(0, n, 2032);
  ui::msgshw(2032);
}

}  // namespace

void chdisp(int key, int kind) {
  if (kind == 1) {
    if (key >= 32 && key <= 255) {
      const char c = static_cast<char>(key);
      ui::wrtext(&c, 1);
      return;
    }
    switch (key) {
      case 8: ui::msgshw(2011); break;
      case 9: ui::msgshw(2012); break;
      case 13:
        ui::msgshw(2013);
        ui::newline();
        break;
      case 24: ui::msgshw(2014); break;
      case 27: ui::msgshw(2015); break;
      default: break;  // other control characters have no name
    }
    return;
  }

  if (key >= 59 && key <= 68) return show_fkey(0, key - 58);
  if (key >= 84 && key <= 93) return show_fkey(2016, key - 83);
  if (key >= 94 && key <= 103) return show_fkey(2017, key - 93);
  if (key >= 104 && key <= 113) return show_fkey(2018, key - 103);
  int msg = 0;
  switch (key) {
    case 15: msg = 2019; break;   // Shift-Tab
    case 71: msg = 2020; break;   // Home
    case 72: msg = 2021; break;   // Up
    case 73: msg = 2022; break;   // PgUp
    case 75: msg = 2023; break;   // Left
    case 77: msg = 2024; break;   // Right
    case 79: msg = 2025; break;   // End
    case 80: msg = 2026; break;   // Down
    case 81: msg = 2027; break;   // PgDn
    case 82: msg = 2028; break;   // Ins
    case 83: msg = 2029; break;   // Del
    case 115: msg = 2030; break;  // Ctrl-Left
    case 116: msg = 2031; break;  // Ctrl-Right
    default: break;
  }
  if (msg != 0) ui::msgshw(msg);
}

}  // namespace macros
