// Loading DEFAULT.MSG, the character tables, into CHRTAB.
#include <cstring>
#include <string>

#include "core/doslayer.h"
#include "core/text.h"
#include "host/dos.h"
#include "ui/keyboard.h"
#include "ui/message.h"
#include "ui/screen.h"

namespace ui {
namespace {

// Byte offset within the image of the count that dfault checks before it accepts the table.
constexpr int kExpCount = 1538;
constexpr int kExpMax = 7;

void say(const char* first, const char* second) {
  wrtext(first, static_cast<int>(std::strlen(first)));
  newline();
  wrtext(second, static_cast<int>(std::strlen(second)));
  spchin();
}

}  // namespace

// Sets status to 0 once CHRTAB is loaded, or to -1 after a message and a key wait; on failure
// CHRTAB keeps its earlier contents.
void dfault(int& status) {
  char full[80];
  // Starts non-zero, so only a 0 stored by pathfn counts as found.
  int found = 1;
  pathfn("DEFAULT.MSG", 11, full, found);
  if (found != 0) {
    say("Unable to find system file: DEFAULT.MSG", "Press any key");
    status = -1;
    return;
  }
  std::string name = values::trimmed(full, 80);
  // Read here first, so a short read or a bad count never leaves CHRTAB half replaced.
  uint8_t image[kChrTabBytes];
  bool ok = false;
  int h = storage::dopen(name.c_str(), host::kAccessRead | host::kShareDenyWrite);
  if (h >= 0) {
    // A count above seven would make the compare read past the list.
    ok = storage::dread(h, image, kChrTabBytes) == kChrTabBytes && image[kExpCount] <= kExpMax;
    (void)storage::dclose(h);
  }
  if (!ok) {
    say("Unable to read system file: DEFAULT.MSG", "Press any key");
    status = -1;
    return;
  }
  std::memcpy(CHRTAB, image, kChrTabBytes);
  status = 0;
}

}  // namespace ui
