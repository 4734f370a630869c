// systbl: the names of the hidden system tables, whatever the diagnostics
// level - no table may take one of them.
#include "define/exprlink.h"
#include "core/globals.h"
#include "ui/message.h"
#include "core/text.h"

namespace define {

bool systbl(const char name[8]) {
  static const int kKeywords[] = {55, 65, 68, 119, 120};
  if (values::lenb(name, 8) == 0) return false;
  for (int k : kKeywords) {
    const char* word = shell::keyword(k);
    if (values::lenb(word, 8) > 0 && ui::streq(word, name, 8)) return true;
  }
  return ui::streq("COMPCOLS", name, 8);
}

}  // namespace define
