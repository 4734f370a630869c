// The message sink and its forwarding routines.
#include "core/msgsink.h"

namespace core {

namespace {
// Holds one table of function pointers and passes each call to its entry, doing nothing while that
// entry is null. Installing a sink copies over the whole table, so an entry left null there
// silences its routine.
MessageSink g_sink;
}

void set_message_sink(const MessageSink& sink) { g_sink = sink; }

void errmsg(int number) {
  if (g_sink.errmsg != nullptr) g_sink.errmsg(number);
}
void errmsg2(int first, int second) {
  if (g_sink.errmsg2 != nullptr) g_sink.errmsg2(first, second);
}
void msgvar_text(int slot, const char* text, int len, int owner) {
  if (g_sink.msgvar_text != nullptr) g_sink.msgvar_text(slot, text, len, owner);
}
void msgvar_int(int slot, int value, int owner) {
  if (g_sink.msgvar_int != nullptr) g_sink.msgvar_int(slot, value, owner);
}
void msgvrm(int slot, int number, char attr, int owner) {
  if (g_sink.msgvrm != nullptr) g_sink.msgvrm(slot, number, attr, owner);
}

}  // namespace core
