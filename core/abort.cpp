// abrtitd: abandons whatever is running and unwinds to the main menu.
#include "core/abort.h"

#include "host/terminal/keyboard.h"

namespace core {

namespace {
AbortHook g_abort_hook = nullptr;
}

void set_abort_hook(AbortHook hook) { g_abort_hook = hook; }

void abrtitd() {
  // First, so that a message shown while closing cannot abort again.
  host::clear_break();
  if (g_abort_hook != nullptr) g_abort_hook();
  throw AbortToMainMenu{};
}

}  // namespace core
