// Message texts for the end-to-end tests, read from the built system files
// through the program's own message layer.
#include "e2e_util.h"

#include "host/testing.h"
#include "host/session.h"
#include "shell/reset.h"
#include "support/qdrun.h"
#include "ui/messages/message.h"
#include "ui/messages/msgctl.h"

namespace e2e {

std::string msg(int number) {
  static qdtest::TempDir* dir = nullptr;
  static bool loaded = false;
  // An in-process test of the same program may have reset the messages
  // since they were loaded here.
  if (!loaded || ui::MSGCTL.prg.loaded == 0) {
    if (dir == nullptr) dir = new qdtest::TempDir;
    shell::reset_all();
    host::start_for_tests(dir->path());
    int st = -1;
    ui::msgprg_load(st, 0);
    loaded = st == 0;
  }
  char buf[160];
  int n = ui::msgtxt(buf, number, 80);
  return std::string(buf, static_cast<size_t>(n));
}

std::string msg_prefix(int number) {
  msg(0);  // loads the message files
  // Every slot holds a marker; the prefix is the text before the first one.
  for (int slot = 0; slot < 10; ++slot) ui::msgvar_text(slot, "\x01", 1, number);
  std::string m = msg(number);
  for (int slot = 0; slot < 10; ++slot) ui::msgvar_text(slot, "", 0, number);
  size_t cut = m.find('\x01');
  if (cut == std::string::npos) cut = m.find("  ");
  return cut == std::string::npos ? m : m.substr(0, cut);
}

std::string msg_head(int number) {
  std::string s = msg_prefix(number);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

bool is_main_menu(const qdtest::Snapshot& s) {
  return s.contains(msg(202)) && s.contains(msg(203)) && s.contains(msg(206));
}

qdtest::RunResult run_with_drive_d(const std::string& d_dir, const std::string& input,
                                   const std::vector<std::string>& extra) {
  qdtest::RunOptions o;
  o.args = {"--drive", "D=" + d_dir, "-R"};
  o.args.insert(o.args.end(), extra.begin(), extra.end());
  o.input = input;
  return qdtest::run_qd(o);
}

}  // namespace e2e
