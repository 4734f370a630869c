// queue_keys and msg_line of keytext.h.
#include "support/keytext.h"

#include <vector>

#include "host/keyboard.h"
#include "ui/message.h"

namespace qdtest {

void queue_keys(const std::string& k) {
  std::vector<unsigned char> b;
  while (host::kb_peek() >= 0) b.push_back(static_cast<unsigned char>(host::kb_read()));
  for (unsigned char c : k) b.push_back(c);
  host::kb_push(b.data(), static_cast<int>(b.size()));
}

std::string msg_line(int number) {
  char buf[160];
  int n = ui::msgtxt(buf, number, 160);
  std::string s;
  for (int i = 0; i < n; ++i)
    if (static_cast<unsigned char>(buf[i]) >= 32) s += buf[i];
  while (!s.empty() && s.back() == ' ') s.pop_back();
  while (!s.empty() && s.front() == ' ') s.erase(s.begin());
  return s;
}

}  // namespace qdtest
