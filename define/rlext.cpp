// The rules screens' links to the definition session: the hidden system
// names and the definition list (F3).
#include <cstring>

#include "define/rulext.h"
#include "shell/globals.h"
#include "ui/message.h"

namespace define {

bool rlhide(const char name[8], int kind) {
  if (shell::DEBUGL.level != 0) return false;
  static const int kTables[] = {55, 65, 68, 119, 120};
  static const int kColumns[] = {56, 57, 58, 59, 60, 61, 62, 63, 66, 67, 69, 70,
                                 121, 122, 123, 124, 125, 126, 127, 128};
  if (kind == 0) {
    for (int k : kTables)
      if (ui::streq(name, shell::keyword(k), 8)) return true;
    return ui::streq(name, "COMPCOLS", 8);
  }
  for (int k : kColumns)
    if (std::memcmp(name, shell::keyword(k), 8) == 0) return true;
  static const char kExpr[6][9] = {"EXPREL  ", "EXPATT  ", "EXPTYP  ", "EXPPOL  ", "EXPTBL  ", "EXPALG  "};
  for (const auto& e : kExpr)
    if (std::memcmp(name, e, 8) == 0) return true;
  return false;
}

void rllist() {}

}  // namespace define
