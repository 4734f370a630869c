// isresv: the reserved-word test for names of tables and columns.
#include "core/shared.h"
#include "core/text.h"
#include "expr/parse/exppar.h"
#include "expr/parse/exprmsg.h"
#include "expr/functions/functab.h"
#include "ui/messages/message.h"

namespace expr {

bool isresv(const char* name, int len) {
  if (len < 0) len = 0;
  const int n = len < 3 ? 3 : (len > 8 ? 8 : len);
  char nm[8];
  core::setfield(nm, 8, name, len < 8 ? len : 8);
  // An entry the settings file left blank reserves nothing.
  auto same = [&](const char* word) { return core::lenb(word, 8) != 0 && core::streq(nm, word, n); };
  static constexpr int kKeywords[] = {1, 2, 3, 6, 7, 31, 34, 35, 36, 100, 101, 114, 139};
  for (int k : kKeywords)
    if (same(core::keyword(k))) return true;
  for (int fn = 1; fn <= kFunctions; ++fn)
    if (same(opword(fn))) return true;
  if (core::RESWRD_COUNT >= 13 && same(core::RESWRD[12])) return true;
  return same("COMPCOLS");
}

}  // namespace expr
