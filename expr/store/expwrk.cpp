// The expression work area and the store's control record.
#include "expr/store/expwrk.h"

#include "core/reset_registry.h"
#include "expr/store/compcols.h"
#include "expr/parse/exprmsg.h"

namespace expr {

ExpWrk EXPWRK;
ExpCtl EXPCTL;

int expwords(const ExpWrk& w) { return 3 * w.ntok + 4 * w.nslot + 7 * w.nref + w.npool + 9; }

void expclr() { EXPWRK = ExpWrk{}; }

void reset_expr() {
  EXPWRK = ExpWrk{};
  EXPCTL = ExpCtl{};
  EXPERR = 0;
  reset_exppwd();
}

namespace {
const bool kResetRegistered = core::register_reset(core::Layer::kExpr, "expr", reset_expr);
}  // namespace

}  // namespace expr
