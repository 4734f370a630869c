// Signal handling of the host: Ctrl-Break (SIGINT), resize, suspend and
// resume, termination and fatal signals, and the self-pipe that wakes a
// wait for a key when one of them arrives.
#pragma once

namespace host {

// Installs every handler once (later calls do nothing).
void install_signal_handlers();
// Read end of the self-pipe (-1 before install_signal_handlers).
[[nodiscard]] int wake_fd();
// Makes a pending or future wait wake up.  Safe inside a signal handler.
void wake();
// Empties the self-pipe.
void drain_wake();
// Consume the "terminal was resized" and "program was resumed" events.
[[nodiscard]] bool take_resize();
[[nodiscard]] bool take_resume();

}  // namespace host
