// The expression engine's flag record; its reset runs with the expressions'.
#include "core/expflg.h"
#include "core/reset_registry.h"

namespace core {

ExpFlg EXPFLG = {1, 0};

void reset_expflg() { EXPFLG = {1, 0}; }

namespace {
const bool kResetRegistered = core::register_reset(core::Layer::kExpr, "expflg", reset_expflg);
}  // namespace

}  // namespace core
