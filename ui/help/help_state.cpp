// The help state HLPCTL: the help file's handle, the index block in memory,
// the number of index entries and the help file's name.
#include <cstring>

#include "core/doslayer.h"
#include "core/reset_registry.h"
#include "ui/help/help.h"

namespace ui {

HlpCtl HLPCTL;
int32_t HLPBLOCKS = 0;

void reset_help() {
  if (HLPCTL.count >= 0 && HLPCTL.handle >= 0) (void)core::dclose(HLPCTL.handle);
  std::memset(&HLPCTL, 0, sizeof HLPCTL);
  HLPCTL.handle = -1;
  HLPCTL.count = -1;
  std::memcpy(HLPCTL.name, "QDDEFINE.HLP", 12);
  HLPCTL.name_len = 12;
  HLPCTL.block = 0;
  HLPBLOCKS = 0;
}

namespace {
const bool kResetRegistered = core::register_reset(core::Layer::kUi, "help", reset_help);
}  // namespace

}  // namespace ui
