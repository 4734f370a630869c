// Loading DEFAULT.MSG, the character tables, into CHRTAB.
#include <cstring>
#include <string>

#include "core/doslayer.h"
#include "core/text.h"
#include "host/dos/dos.h"
#include "ui/input/input.h"
#include "ui/messages/message.h"
#include "ui/screen/screen.h"

namespace ui {
namespace {

// Loads the tables all or nothing: the file is located, read into a local image and checked before
// anything reaches CHRTAB. A failure shows two lines, waits for a key and returns status -1 with
// CHRTAB unchanged.
constexpr int kExpCount = 1538;
constexpr int kExpMax = 7;

// Takes literal strings, so it needs no message file to be loaded.
void say(const char* first, const char* second) {
  wrtext(first, static_cast<int>(std::strlen(first)));
  newline();
  wrtext(second, static_cast<int>(std::strlen(second)));
  spchin();
}

}  // namespace

void dfault(int& status) {
  char full[80];
  int found = 1;
  pathfn("DEFAULT.MSG", 11, full, found);
  if (found != 0) {
    say("Unable to find system file: DEFAULT.MSG", "Press any key");
    status = -1;
    return;
  }
  // pathfn pads the name with blanks, while dopen takes a NUL-terminated string.
  std::string name = core::trimmed(full, 80);
  uint8_t image[core::kChrTabBytes];
  bool ok = false;
  int h = core::dopen(name.c_str(), host::kAccessRead | host::kShareDenyWrite);
  if (h >= 0) {
    // A count above seven would make the compare read past the list.
    ok = core::dread(h, image, core::kChrTabBytes) == core::kChrTabBytes && image[kExpCount] <= kExpMax;
    (void)core::dclose(h);
  }
  // Covers a failed open, a short read and an excessive count alike.
  if (!ok) {
    say("Unable to read system file: DEFAULT.MSG", "Press any key");
    status = -1;
    return;
  }
  std::memcpy(core::CHRTAB, image, core::kChrTabBytes);
  status = 0;
}

}  // namespace ui
