// The message sink: how the layers below the screen show numbered messages
// and fill message variable slots.  The message subsystem installs itself
// at start-up; until then (and in tests that install nothing) messages are
// dropped.
#pragma once

namespace core {

struct MessageSink {
  void (*errmsg)(int number) = nullptr;
  void (*errmsg2)(int first, int second) = nullptr;
  void (*msgvar_text)(int slot, const char* text, int len, int owner) = nullptr;
  void (*msgvar_int)(int slot, int value, int owner) = nullptr;
  void (*msgvrm)(int slot, int number, char attr, int owner) = nullptr;
};

void set_message_sink(const MessageSink& sink);

// Each forwards to the installed routine of the same name.
void errmsg(int number);
void errmsg2(int first, int second);
void msgvar_text(int slot, const char* text, int len, int owner);
void msgvar_int(int slot, int value, int owner);
void msgvrm(int slot, int number, char attr, int owner);

}  // namespace core
