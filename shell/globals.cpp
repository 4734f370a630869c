// The shell's shared records: the hand-over request and the hooks of later
// subsystems.
#include "shell/define.h"
#include "shell/globals.h"

namespace shell {

HandOv HANDOV;
Hooks HOOKS;

void reset_shell() {
  COLORS = Colors{};
  DEBUGL = DebugL{};
  HANDOV = HandOv{};
  reset_setting_tables();
}

}  // namespace shell
