// wrrule: writes the rule work area as rule ruleNo: one row per condition
// line, then one message row per table the rule involves.  Nothing is left
// half-written: when a row cannot be added, the rows added so far are
// deleted again.
#include <cstring>

#include "define/rules/rules.h"
#include "define/rules/rulext.h"
#include "define/rules/rulinv.h"
#include "define/rules/rulrow.h"
#include "storage/catalog/catalog.h"
#include "core/dbstat.h"
#include "core/pool.h"
#include "storage/systables/systab.h"
#include "ui/messages/message.h"
#include "core/text.h"

namespace define {

namespace {

constexpr int kMaxInvolved = storage::kMaxTables;

// Adds a row built in the work block to the rules table.
bool add(int block, const RuleRow& row) {
  encode_rulrow(row, core::blkptr(block));
  return storage::sysadd(1, RULST.rulesTableNo, core::POOL + core::blkloc(block),
                         kRuleRowWords) == 0;
}

// Adds table t to the involved list once.
void involve(int t, int16_t* list, int& n) {
  for (int i = 0; i < n; ++i)
    if (list[i] == t) return;
  if (n < kMaxInvolved) list[n++] = static_cast<int16_t>(t);
}

void collect_involved(int16_t* list, int& n) {
  const storage::RelTab& r = storage::RELTAB;
  n = 0;
  for (int i = 0; i < kRuleLines; ++i) {
    const RuleLine& l = RULWRK.line[i];
    if (core::lenb(l.column, 8) == 0) continue;
    if (RULST.every[i] == 0) {
      int t = rule_table_no(l.table);
      if (t != 0) involve(t, list, n);
      continue;
    }
    for (int t = 1; t <= r.count && t <= storage::kMaxTables; ++t)
      if (r.row_count[t] >= 0 && !rlhide(r.name[t], 0) && table_column(t, l.column) != 0)
        involve(t, list, n);
  }
}

}  // namespace

int wrrule(int flag) {
  int block = 0;
  core::nxtblk(block, 1, kRuleRowWords);
  if (block == 0) {
    ui::errmsg(278);
    return 1;
  }
  int lines = 0;
  for (const RuleLine& l : RULWRK.line)
    if (core::lenb(l.column, 8) != 0) ++lines;
  if (lines == 0) {
    if (flag == 1) ui::errmsg(280);
    core::blkclr(block);
    return 1;
  }

  // Everything appended from here on is taken back if a row fails.
  const storage::SysMark mark = storage::sysmrk(RULST.rulesTableNo);
  bool ok = true;
  bool first = true;
  for (int i = 0; i < kRuleLines && ok; ++i) {
    const RuleLine& l = RULWRK.line[i];
    if (core::lenb(l.column, 8) == 0) continue;
    RuleRow row = blank_rulrow();
    row.number = RULST.ruleNo;
    row.connector = first ? 0 : connector_code(l.connector);
    first = false;
    std::memcpy(row.column, l.column, 8);
    if (RULST.every[i] == 0) std::memcpy(row.table, l.table, 8);
    row.op = storage::locboo(l.op, 8);
    std::memcpy(row.cmp_column, l.cmp_column, 8);
    std::memcpy(row.cmp_table, l.cmp_table, 8);
    std::memcpy(row.value, l.value, 40);
    ok = add(block, row);
  }

  int16_t involved[kMaxInvolved];
  int n = 0;
  if (ok) collect_involved(involved, n);
  for (int k = 0; k < n && ok; ++k) {
    RuleRow row = blank_rulrow();
    row.number = RULST.ruleNo;
    row.connector = kMessageRow;
    std::memcpy(row.table, storage::RELTAB.name[involved[k]], 8);
    row.op = kMessageRow;
    std::memcpy(row.value, RULWRK.message, 40);
    ok = add(block, row);
  }
  core::blkclr(block);
  if (!ok) {
    // Undone before the message waits for a key, so a break there leaves
    // no half rule behind.
    (void)storage::sysund(1, mark);
    ui::errmsg(279);
    return 1;
  }
  return 0;
}

}  // namespace define
