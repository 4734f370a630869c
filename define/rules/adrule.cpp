// adrule: a new rule: its message, the table it is for (or every table),
// then up to ten condition lines; written under the next rule number.
#include <cstdint>
#include <cstring>

#include "define/rules/rules.h"
#include "define/rules/rulext.h"
#include "define/rules/rulinv.h"
#include "storage/catalog/catalog.h"
#include "ui/menus/menu.h"
#include "ui/messages/message.h"
#include "ui/screen/screen.h"
#include "core/text.h"

namespace define {

namespace {

constexpr int kPromptRow = 19;

// The table menu: tables that are neither hidden nor views, then the
// every-table word.  false when the user left it.
bool pick_table() {
  const storage::RelTab& r = storage::RELTAB;
  rlmenu(258, 18, 24);
  int16_t listed[storage::kMaxTables + 1];
  int n = 0;
  for (int t = 1; t <= r.count && t <= storage::kMaxTables; ++t) {
    if (r.row_count[t] < 0 || rlhide(r.name[t], 0) || !rlroom(8, 1)) continue;
    listed[n++] = static_cast<int16_t>(t);
    ui::ldmenu(r.name[t], 8, ui::MNUDEF.count + 1);
  }
  if (n == 0) {
    ui::errmsg(22);
    return false;
  }
  ui::ldmmsg(44);
  int choice = 1;
  Leave how = rlpick(choice, "151", kChooserKeys);
  ui::apxclr(18, 23);
  if (how != Leave::Chosen) return false;
  if (choice > n) {
    RULST.allTables = 1;
    every_word(RULST.ruleTable);
  } else {
    RULST.allTables = 0;
    std::memcpy(RULST.ruleTable, r.name[listed[choice - 1]], 8);
  }
  return true;
}

}  // namespace

void adrule() {
  for (;;) {
    clear_rulework();
    core::blank(RULST.ruleTable, 8);
    drrule();
    Leave how = rlask(274, kPromptRow, RULWRK.message, kRuleMsgLen, "147");
    ui::apxclr(kPromptRow, kPromptRow + 1);
    if (how == Leave::Esc) return;
    if (how == Leave::Reset) continue;
    drrlmsg();
    if (!pick_table()) return;

    bool restart = false;
    for (int line = 1; line <= kRuleLines; ++line) {
      ui::bld24(26);
      int result = line;
      edrlrw(result);
      if (result == -1) {
        restart = true;
        break;
      }
      if (result == 0) break;
      ++RULST.lineCount;
    }
    if (restart) continue;
    // The number is taken even when the rule is abandoned.  Numbers never
    // wrap round onto the rules that have them.
    if (RULST.highestRuleNo >= INT32_MAX) {
      ui::errmsg(279);
      return;
    }
    RULST.ruleNo = ++RULST.highestRuleNo;
    if (RULST.lineCount > 0) (void)wrrule(0);
    return;
  }
}

}  // namespace define
