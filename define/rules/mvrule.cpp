// mvrule: opens a blank line in the rule work area (from < to) or closes
// one (from >= to).  The lines between the two positions move by one (with
// their every-table marks) and the freed line is blanked.
#include "define/rules/rules.h"
#include "core/text.h"

namespace define {

void mvrule(int from, int to) {
  if (from < 1 || to < 1 || from > kRuleLines || to > kRuleLines) return;
  int freed = 0;
  if (from < to) {
    // A gap at `from`: lines from..to-1 move down to from+1..to.
    for (int i = to - 1; i >= from; --i) {
      RULWRK.line[i] = RULWRK.line[i - 1];
      RULST.every[i] = RULST.every[i - 1];
    }
    freed = from;
    if (RULST.lineCount < kRuleLines) ++RULST.lineCount;
  } else {
    // Line `to` goes: lines to+1..from move up to to..from-1 (from = to
    // removes that line alone).
    if (to > RULST.lineCount) return;
    for (int i = to - 1; i < from - 1; ++i) {
      RULWRK.line[i] = RULWRK.line[i + 1];
      RULST.every[i] = RULST.every[i + 1];
    }
    freed = from;
    if (RULST.lineCount > 0) --RULST.lineCount;
  }
  core::blank(reinterpret_cast<char*>(&RULWRK.line[freed - 1]), static_cast<int>(sizeof(RuleLine)));
  RULST.every[freed - 1] = 0;
}

}  // namespace define
