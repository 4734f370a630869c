// Fetching the expanded text of a message into a caller's buffer.
#include <cstring>

#include "core/text.h"
#include "ui/messages/message.h"
#include "ui/messages/msgctl.h"

namespace ui {

int msgtxt(char* buf, int number, int maxlen) {
  if (maxlen <= 0) return 0;
  core::blank(buf, maxlen);
  const char* raw = lmsyn(number);
  if (raw == nullptr) return 0;
  int len = msgexp(raw);
  int n = len < maxlen ? len : maxlen;
  std::memcpy(buf, MSGCTL.result, static_cast<size_t>(n));
  return n;
}

}  // namespace ui
