// rultab: finds the rules table (keyword 55) and checks its layout, or
// creates it on first use; sets rulesTableNo and highestRuleNo.  A table
// whose layout differs is never repaired: rules stay unavailable.
#include <cstring>

#include "define/rules/rules.h"
#include "define/rules/rulrow.h"
#include "core/shared.h"
#include "storage/files/dbstate.h"
#include "core/dbstat.h"
#include "core/pool.h"
#include "storage/systables/sysrows.h"
#include "storage/systables/systab.h"
#include "ui/messages/message.h"
#include "core/text.h"
#include "values/types.h"

namespace define {

namespace {

// The largest rule number among the table's rows; false on a read failure.
bool scan_highest() {
  RULST.highestRuleNo = 0;
  RuleWalk w;
  rlwalk(w, 0);
  int32_t address = 0;
  int position = 0;
  RuleRow row = blank_rulrow();
  while (rlnext(w, address, position, row))
    if (row.number > RULST.highestRuleNo) RULST.highestRuleNo = row.number;
  return core::DBSTAT == -1;
}

}  // namespace

void rultab() {
  RULST.rulesTableNo = 0;
  RULST.highestRuleNo = 0;
  // Names missing (a settings file that did not load) can be neither
  // matched nor created.
  for (int k = 55; k <= 63; ++k)
    if (core::lenb(core::keyword(k), 8) == 0) {
      ui::errmsg(338);
      return;
    }
  storage::SysColumn cols[8];
  storage::sysfld(storage::kRuleCols, 8, cols);
  storage::SysTable def;
  std::memcpy(def.name, core::keyword(storage::kRulesKeyword), 8);
  def.columns = cols;
  def.column_count = 8;
  def.row_words = kRuleRowWords;
  std::memcpy(def.read_pw, core::keyword(53), 8);
  std::memcpy(def.modify_pw, storage::DBSTATE.owner_pw, 8);
  def.exact = true;
  def.check_namesakes = true;
  def.msg_layout = 338;
  def.msg_tables = 335;
  def.msg_columns = 334;
  int t = storage::systab(def, 1);
  if (t <= 0) return;
  RULST.rulesTableNo = static_cast<int16_t>(t);
  if (!scan_highest()) {
    RULST.rulesTableNo = 0;
    RULST.highestRuleNo = 0;
  }
}

}  // namespace define
