// The shared records of the message subsystem and their reset.
#include <cstring>

#include "ui/message.h"
#include "ui/msgctl.h"
#include "values/text.h"

namespace ui {

MsgCtl MSGCTL;
uint8_t CHRTAB[kChrTabBytes];
int16_t MSGBUF[2];
char MSGNAM[12];

namespace {

// Tables in force until DEFAULT.MSG is loaded: identities, with the weight
// table folding the ASCII letters to upper case, and no expansions.
void default_chrtab() {
  std::memset(CHRTAB, 0, sizeof CHRTAB);
  for (int k = 0; k < 6; ++k)
    for (int c = 0; c < 256; ++c) CHRTAB[2 + 256 * k + c] = static_cast<uint8_t>(c);
  for (int c = 'a'; c <= 'z'; ++c) CHRTAB[2 + c] = static_cast<uint8_t>(c - 'a' + 'A');
}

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
  default_chrtab();
  MSGBUF[0] = MSGBUF[1] = 0;
  values::setfield(MSGNAM, 12, "QDDEFINE.MSG");
}

}  // namespace ui

namespace ui {
namespace {
// The records are usable before the first explicit reset.
struct InitMessages {
  InitMessages() { reset_messages(); }
} g_init_messages;
}  // namespace
}  // namespace ui
