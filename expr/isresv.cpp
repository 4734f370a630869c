// isresv: the reserved-word test for names of tables and columns.
#include "core/globals.h"
#include "core/text.h"
#include "expr/exppar.h"
#include "expr/exprmsg.h"
#include "expr/functab.h"
#include "ui/message.h"

namespace expr {

bool isresv(const char* name, int len) {
  if (len < 0) len = 0;
  const int n = len < 3 ? 3 : (len > 8 ? 8 : len);
  char nm[8];
  values::setfield(nm, 8, name, len < 8 ? len : 8);
  // An entry the settings file left blank reserves nothing.
  auto same = [&](const char* word) { return values::lenb(word, 8) != 0 && ui::streq(nm, word, n); };
  static constexpr int kKeywords[] = {1, 2, 3, 6, 7, 31, 34, 35, 36, 100, 101, 114, 139};
  for (int k : kKeywords)
    if (same(shell::keyword(k))) return true;
  for (int fn = 1; fn <= kFunctions; ++fn)
    if (same(opword(fn))) return true;
  if (shell::RESWRD_COUNT >= 13 && same(shell::RESWRD[12])) return true;
  return same("COMPCOLS");
}

}  // namespace expr
