// The host's entry points for tests, fuzz targets and the benchmark: the
// program never includes this header (tools/check_layers.sh checks it), and
// the fault-injecting DOS double (host/dos/faultdos.h) is a library of its own
// that only the tests link.
#pragma once

#include <string>

namespace host {

// Puts the host into headless mode with an in-memory screen and no screen
// log, drives reset to `c_dir`.  The keyboard reads only what kb_push()
// queued (kb_read() on an empty queue returns kKeyEnd at once); the screen
// is cleared.  The system-file directory is mounted on Z: and the DOS PATH
// set to it, as at a real start.
void start_for_tests(const std::string& c_dir);

// The rings of the bell since the video was last reset.
[[nodiscard]] int beep_count();

namespace dosimpl {
// Makes the next `count` write-backs of held pages fail with `err`.
void fail_next_writebacks(int count, int err);
}  // namespace dosimpl

}  // namespace host
