// ldrule: loads rule ruleNo into the rule work area: its line rows, then
// the message from its first message row.  At most ten lines are taken.
#include <cstring>

#include "define/rules/rules.h"
#include "define/rules/rulinv.h"
#include "define/rules/rulrow.h"
#include "core/dbstat.h"
#include "core/pool.h"
#include "ui/messages/message.h"
#include "core/text.h"

namespace define {

int ldrule() {
  RULST.allTables = 0;
  RuleWalk w;
  rlwalk(w, RULST.firstRow);
  int32_t address = 0;
  int position = 0;
  RuleRow row = blank_rulrow();
  bool found = false;
  while (rlnext(w, address, position, row))
    if (row.number == RULST.ruleNo) {
      found = true;
      break;
    }
  clear_rulework();
  if (!found) {
    if (core::DBSTAT == -1) ui::errmsg(276);
    return 1;
  }
  RULST.firstRow = address;

  char every[8];
  every_word(every);
  int lines = 0;
  for (bool have = true; have; have = rlnext(w, address, position, row)) {
    if (row.number != RULST.ruleNo) break;
    if (row.connector < 0) {
      std::memcpy(RULST.ruleTable, lines > 0 ? RULWRK.line[0].table : row.table, 8);
      std::memcpy(RULWRK.message, row.value, kRuleMsgLen);
      RULST.lineCount = static_cast<int16_t>(lines);
      return 0;
    }
    if (lines == kRuleLines) continue;  // more lines than a rule holds
    RuleLine& l = RULWRK.line[lines];
    if (lines > 0 && row.connector >= 0 && row.connector <= 3) {
      char text[80];
      int n = ui::msgtxt(text, 39 + row.connector, 80);
      core::setfield(l.connector, 8, text, n);
    }
    std::memcpy(l.column, row.column, 8);
    if (core::lenb(row.table, 8) == 0) {
      std::memcpy(l.table, every, 8);
      RULST.every[lines] = 1;
      RULST.allTables = 1;
    } else {
      std::memcpy(l.table, row.table, 8);
    }
    putboo(row.op, l.op);
    std::memcpy(l.cmp_column, row.cmp_column, 8);
    std::memcpy(l.cmp_table, row.cmp_table, 8);
    std::memcpy(l.value, row.value, kRuleValueLen);
    ++lines;
  }
  // The rule's rows end before its message row.
  clear_rulework();
  if (core::DBSTAT == -1 || row.number != RULST.ruleNo) ui::errmsg(277);
  return 1;
}

}  // namespace define
