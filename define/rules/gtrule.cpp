// gtrule: the user chooses a rule: first the table (among the tables the
// rules' message rows name), then one of that table's rules.
#include <algorithm>
#include <cstring>

#include "define/rules/rules.h"
#include "define/rules/rulinv.h"
#include "define/rules/rulrow.h"
#include "storage/catalog/catalog.h"
#include "core/dbstat.h"
#include "core/pool.h"
#include "ui/menus/menu.h"
#include "ui/messages/message.h"
#include "ui/screen/screen.h"
#include "values/convert.h"
#include "core/text.h"

namespace define {

namespace {

constexpr int kItemLen = 50;

// Tables named by message rows that exist in the catalog, each once.
int rule_tables(int16_t* list) {
  int n = 0;
  RuleWalk w;
  rlwalk(w, 0);
  int32_t address = 0;
  int position = 0;
  RuleRow row = blank_rulrow();
  while (rlnext(w, address, position, row)) {
    if (row.connector >= 0) continue;
    int t = rule_table_no(row.table);
    if (t == 0) continue;
    bool seen = false;
    for (int k = 0; k < n && !seen; ++k) seen = list[k] == t;
    if (!seen && n < storage::kMaxTables) list[n++] = static_cast<int16_t>(t);
  }
  return n;
}

// The rules of table t (the first 20 met), as menu items in number order;
// their numbers in `numbers`.
int table_rules(int t, int32_t* numbers) {
  int n = 0;
  char messages[kRulesListed][kRuleMsgLen];
  RuleWalk w;
  rlwalk(w, 0);
  int32_t address = 0;
  int position = 0;
  RuleRow row = blank_rulrow();
  while (rlnext(w, address, position, row)) {
    if (row.connector >= 0 || !core::streq(row.table, storage::RELTAB.name[t], 8)) continue;
    bool seen = false;
    for (int k = 0; k < n && !seen; ++k) seen = numbers[k] == row.number;
    if (seen) continue;
    if (n == kRulesListed) {
      ui::errmsg(265);
      break;
    }
    numbers[n] = row.number;
    std::memcpy(messages[n], row.value, kRuleMsgLen);
    ++n;
  }
  // Listed by number.
  int order[kRulesListed];
  for (int i = 0; i < n; ++i) order[i] = i;
  std::sort(order, order + n, [&](int a, int b) { return numbers[a] < numbers[b]; });
  int32_t sorted[kRulesListed];
  for (int i = 0; i < n; ++i) {
    int k = order[i];
    sorted[i] = numbers[k];
    char item[kItemLen];
    core::blank(item, kItemLen);
    values::lngcod(numbers[k], item, 8, ' ');
    std::memcpy(item + 10, messages[k], kRuleMsgLen);
    ui::ldmenu(item, kItemLen, ui::MNUDEF.count + 1);
  }
  std::copy(sorted, sorted + n, numbers);
  return n;
}

}  // namespace

void gtrule() {
  RULST.ruleNo = 0;
  // Every choice searches the rules table from its first row.
  RULST.firstRow = 0;
  int16_t tables[storage::kMaxTables];
  int nt = rule_tables(tables);
  if (nt == 0) {
    ui::errmsg(259);
    return;
  }
  int tchoice = 1;
  for (;;) {
    rlmenu(258, 2, 22);
    for (int k = 0; k < nt; ++k)
      if (rlroom(8, 0)) ui::ldmenu(storage::RELTAB.name[tables[k]], 8, ui::MNUDEF.count + 1);
    Leave how = rlpick(tchoice, "140", kChooserKeys);
    ui::apxclr(2, 23);
    if (how != Leave::Chosen || tchoice > nt) return;
    const int t = tables[tchoice - 1];

    rlmenu(260, 2, 20);
    int32_t numbers[kRulesListed];
    int nr = table_rules(t, numbers);
    if (nr == 0) continue;
    int rchoice = 1;
    how = rlpick(rchoice, "141", kChooserKeys);
    ui::apxclr(2, 23);
    if (how != Leave::Chosen || rchoice > nr) continue;
    RULST.ruleNo = numbers[rchoice - 1];
    ui::msgvar_text(8, storage::RELTAB.name[t], 8, 213);
    ui::msgtxt(ui::SCRTXT.status, 211, 80);
    ui::bottom();
    return;
  }
}

}  // namespace define
