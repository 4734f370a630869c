// The one reset path: every subsystem registers the routine that puts its
// own shared records back to their initial values, and reset_registered
// runs them all, so each test (and the program at start-up) begins clean
// and no record is forgotten in a hand-kept list.
#pragma once

namespace core {

// Layers, lowest first: the resets of a lower layer run before those of a
// higher one, whose initial values may be drawn from them.
enum class Layer { kCore = 1, kValues, kStorage, kUi, kMacros, kExpr, kDoscmd, kDefine, kShell };

using ResetFn = void (*)();

// Adds `fn` under `name` (unique; a second registration of a name replaces
// the first).  Returns true, so that a namespace-scope constant in the
// subsystem's state file can register it during static initialisation.
bool register_reset(Layer layer, const char* name, ResetFn fn);

// Runs every registered reset, by layer and then by name.
void reset_registered();

// The registered names in the order they run (for tests).
[[nodiscard]] int registered_resets(const char* names[], int max);

}  // namespace core
