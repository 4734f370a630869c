// Installs the message routines as the sink the lower layers show their
// numbered messages through.
#include "core/msgsink.h"
#include "ui/messages/message.h"

namespace ui {

void install_message_sink() {
  core::MessageSink sink;
  sink.errmsg = errmsg;
  sink.errmsg2 = errmsg2;
  sink.msgvar_text = msgvar_text;
  sink.msgvar_int = msgvar_int;
  sink.msgvrm = msgvrm;
  core::set_message_sink(sink);
}

}  // namespace ui
