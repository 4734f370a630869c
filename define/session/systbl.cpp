// systbl: the names of the hidden system tables, whatever the diagnostics
// level - no table may take one of them.
#include "define/tables/exprlink.h"
#include "core/shared.h"
#include "ui/messages/message.h"
#include "core/text.h"

namespace define {

bool systbl(const char name[8]) {
  static const int kKeywords[] = {55, 65, 68, 119, 120};
  // A blank name matches none of them: a blank keyword is passed over.
  for (int k : kKeywords) {
    const char* word = core::keyword(k);
    if (core::lenb(word, 8) > 0 && core::streq(word, name, 8)) return true;
  }
  return core::streq("COMPCOLS", name, 8);
}

}  // namespace define
