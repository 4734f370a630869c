// The rules block and the rule work area, and their reset.
#include <cstring>

#include "define/rules/rules.h"
#include "core/reset_registry.h"
#include "core/text.h"

namespace define {

RuleWork RULWRK;
RuleState RULST;

void clear_rulework() {
  core::blank(reinterpret_cast<char*>(&RULWRK), static_cast<int>(sizeof RULWRK));
  RULST.lineCount = 0;
  RULST.allTables = 0;
  for (auto& e : RULST.every) e = 0;
}

void reset_rules() {
  RULST = RuleState{};
  clear_rulework();
}

namespace {
const bool kResetRegistered = core::register_reset(core::Layer::kDefine, "rules", reset_rules);
}  // namespace

}  // namespace define
