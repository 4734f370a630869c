// The shell's shared records: the hand-over request and the hooks of later
// subsystems.
#include "core/reset_registry.h"
#include "shell/define.h"
#include "shell/globals.h"

namespace shell {

HandOv HANDOV;
Hooks HOOKS;

void reset_shell() { HANDOV = HandOv{}; }

namespace {
const bool kResetRegistered = core::register_reset(core::Layer::kShell, "shell", reset_shell);
}  // namespace

}  // namespace shell
