// putboo: the 8-character menu text of a condition operator code, the
// inverse of locboo.
#include <cstring>

#include "define/rules/rules.h"
#include "core/shared.h"
#include "ui/messages/message.h"
#include "core/text.h"

namespace define {

namespace {

// The operator menu message of a code (0 = none).
int menu_message(int code) {
  switch (code) {
    case 1: return 31;
    case 2: return 32;
    case 9: return 30;
    default: break;
  }
  if (code >= 3 && code <= 8) return code + 21;
  if (code >= 13 && code <= 18) return code + 20;
  return 0;
}

}  // namespace

void putboo(int code, char text[8]) {
  core::blank(text, 8);
  int m = menu_message(code);
  if (m != 0) {
    char buf[80];
    int n = ui::msgtxt(buf, m, 80);
    core::setfield(text, 8, buf, n);
  } else if (code == 10) {
    // The pattern operator has no menu entry; its keyword reads back as
    // code 10, so a rule loaded and written again keeps it.
    std::memcpy(text, core::keyword(136), 8);
  }
}

}  // namespace define
