// queue_keys, msg_line, msg_head and screen_row of keytext.h.
#include "support/keytext.h"

#include <vector>

#include "host/terminal/keyboard.h"
#include "host/terminal/video.h"
#include "ui/messages/message.h"

namespace qdtest {

void queue_keys(const std::string& k) {
  // kb_push puts bytes in front, so what waits is taken out and queued
  // again behind nothing; a pending break answers every read without
  // taking a key, so then nothing can be taken out.
  std::vector<unsigned char> b;
  if (host::key_source() == host::KeySource::kQueue && !host::break_flag())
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

std::string msg_head(int number) {
  const char* raw = ui::lmsyn(number);
  std::string r = raw ? raw : "";
  size_t slot = r.find('\\');
  if (slot != std::string::npos) r = r.substr(0, slot);
  while (!r.empty() && r.back() == ' ') r.pop_back();
  return r;
}

std::string screen_row(int r) {
  std::string s;
  for (int c = 0; c < host::kCols; ++c) s += static_cast<char>(host::read_cell(r - 1, c).ch);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace qdtest
