// dlrule: deletes every row of rule ruleNo from the rules table.
#include <cstdint>

#include "define/rules/rules.h"
#include "define/rules/rulinv.h"
#include "define/rules/rulrow.h"
#include "storage/files/dbstate.h"
#include "storage/rows/rowstore.h"
#include "storage/systables/sysrows.h"
#include "storage/systables/systab.h"

namespace define {

namespace {

// Whether a stored rules row belongs to rule `number`.
bool of_rule(const uint8_t* row, int bytes, int32_t number) {
  if (bytes < storage::kRuleNumberBytes) return false;
  storage::RuleRow r;
  storage::rulget(row, bytes, r);
  return r.number == number;
}

}  // namespace

bool dlrule_upto(int32_t limit) {
  const int32_t number = RULST.ruleNo;
  // The kit's walk leaves the address of the row it offers in ROWWRK.
  int n = storage::sysdel(1, RULST.rulesTableNo, [&](const uint8_t* row, int bytes) {
    return of_rule(row, bytes, number) && storage::ROWWRK.current <= limit;
  });
  storage::DBSTATE.changed = 1;
  return n >= 0;
}

int rlrows_upto(int32_t limit) {
  const int32_t number = RULST.ruleNo;
  int n = 0;
  // A match that never matches: the walk only counts.
  (void)storage::sysdel(1, RULST.rulesTableNo, [&](const uint8_t* row, int bytes) {
    if (of_rule(row, bytes, number) && storage::ROWWRK.current <= limit) ++n;
    return false;
  });
  return n;
}

void dlrule() { (void)dlrule_upto(INT32_MAX); }

}  // namespace define
