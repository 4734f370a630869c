// The definition session's own records and their reset.  The hand-back
// hook is installed once at start-up and cleared with the other hooks.
#include "core/reset_registry.h"
#include "define/session/definition.h"
#include "define/tables/tablework.h"

namespace define {

int16_t CALLDB = 0;
int16_t ADDING = 0;
HandBack HANDBK = nullptr;

void reset_define() {
  CALLDB = 0;
  ADDING = 0;
  reset_tablework();
}

namespace {
const bool kResetRegistered = core::register_reset(core::Layer::kDefine, "define", reset_define);
}  // namespace

}  // namespace define
