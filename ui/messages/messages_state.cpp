// The shared records of the message subsystem and their reset.
#include <cstring>

#include "core/reset_registry.h"
#include "core/text.h"
#include "ui/messages/message.h"
#include "ui/messages/msgctl.h"

namespace ui {

MsgCtl MSGCTL;
int16_t MSGBUF[2];
char MSGNAM[12];

namespace {

void reset_file(MsgFile& f, int max_count, int max_text) {
  f = MsgFile{};
  f.max_count = static_cast<int16_t>(max_count);
  f.max_text = static_cast<int16_t>(max_text);
}

}  // namespace

void reset_messages() {
  // Handles of paged files are forgotten, not closed: the host closes every
  // handle when it is reset, and a stale number may belong to another file.
  MSGCTL = MsgCtl{};
  reset_file(MSGCTL.prg, kPrgMaxCount, kPrgMaxText);
  reset_file(MSGCTL.lib, kLibMaxCount, kLibMaxText);
  MSGBUF[0] = MSGBUF[1] = 0;
  core::setfield(MSGNAM, 12, "QDDEFINE.MSG");
}

}  // namespace ui

namespace ui {
namespace {
// The records are usable before the first explicit reset.
struct InitMessages {
  InitMessages() { reset_messages(); }
} g_init_messages;
}  // namespace
namespace {
const bool kResetRegistered = core::register_reset(core::Layer::kUi, "messages", reset_messages);
}  // namespace

}  // namespace ui
