// rultab: finds the rules table (keyword 55) and checks its layout, or
// creates it on first use; sets rulesTableNo and highestRuleNo.  A table
// whose layout differs is never repaired: rules stay unavailable.
#include <cstring>

#include "define/rules.h"
#include "define/rulrow.h"
#include "core/globals.h"
#include "storage/dbstate.h"
#include "core/dbstat.h"
#include "core/pool.h"
#include "storage/systab.h"
#include "ui/message.h"
#include "core/text.h"
#include "values/types.h"

namespace define {

namespace {

// The eight columns of the rules table (keywords 56..63), 42 words a row.
struct Layout {
  int16_t type, length, word;
};
constexpr Layout kLayout[8] = {
    {values::kInteger, 1, 1},  {values::kInteger, 1, 3}, {values::kText, 8, 5},
    {values::kText, 8, 9},     {values::kInteger, 1, 13}, {values::kText, 8, 15},
    {values::kText, 8, 19},    {values::kText, 40, 23},
};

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
  return storage::DBSTAT == -1;
}

}  // namespace

void rultab() {
  RULST.rulesTableNo = 0;
  RULST.highestRuleNo = 0;
  // Names missing (a settings file that did not load) can be neither
  // matched nor created.
  for (int k = 55; k <= 63; ++k)
    if (values::lenb(shell::keyword(k), 8) == 0) {
      ui::errmsg(338);
      return;
    }
  storage::SysColumn cols[8];
  for (int j = 0; j < 8; ++j) {
    std::memcpy(cols[j].name, shell::keyword(56 + j), 8);
    cols[j].name[8] = '\0';
    cols[j].type = kLayout[j].type;
    cols[j].length = kLayout[j].length;
    cols[j].word_pos = kLayout[j].word;
  }
  storage::SysTable def;
  std::memcpy(def.name, shell::keyword(55), 8);
  def.columns = cols;
  def.column_count = 8;
  def.row_words = kRuleRowWords;
  std::memcpy(def.read_pw, shell::keyword(53), 8);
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
