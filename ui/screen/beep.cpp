// The beep, when the bell is switched on.
#include "core/dbstat.h"
#include "host/terminal/video.h"
#include "storage/files/dbstate.h"
#include "ui/screen/screen.h"

namespace ui {

void beep() {
  if (storage::DBSTATE.bell_switch != 0) host::beep();
}

}  // namespace ui
