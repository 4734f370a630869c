// Test environment for the DOS file commands: the shared start (a fresh
// headless host with C: on a temporary directory, clean records, the
// program's messages loaded, a screen log of every wait for a key), and
// helpers to set the operands, queue keys, make files and ask which
// messages were shown.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cstdint>
#include <cstring>
#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "core/dbstat.h"
#include "core/pool.h"
#include "core/text.h"
#include "doscmd/doscmd.h"
#include "host/dos/dos.h"
#include "host/terminal/keyboard.h"
#include "host/terminal/screenlog.h"
#include "host/session.h"
#include "host/terminal/video.h"
#include "shell/define.h"
#include "shell/reset.h"
#include "storage/files/dbstate.h"
#include "support/qdrun.h"
#include "support/test_session.h"
#include "ui/messages/message.h"
#include "ui/screen/screen.h"
#include "support/keytext.h"

namespace dostest {

class DosEnv : public qdtest::SessionTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(start({.msgprg = true, .pool = qdtest::SessionFiles::kPoolIfMissing}));
    ui::setcur(16, 1);
  }
  void TearDown() override {
    host::close_screen_log();
    host::set_dos(nullptr);
    host::reset_drives(c);
    SessionTest::TearDown();
    std::error_code ec;
    std::filesystem::permissions(c, std::filesystem::perms::owner_all, ec);
  }

  // Operands: {"A.TXT", "B.TXT"} gives count 3 with tokens 1 and 2 where
  // the sub-menus put them.
  static void ops(std::initializer_list<std::string> list) {
    std::memset(doscmd::CMDOPS.text, ' ', 200);
    int token = 1;
    for (const std::string& s : list) {
      int unit = token == 1 ? doscmd::kOp1Unit : doscmd::kOp2Unit;
      doscmd::setop(token, unit, s.data(), static_cast<int>(s.size()));
      ++token;
    }
    doscmd::CMDOPS.count = static_cast<int16_t>(token);
  }

  // Keys queued behind those already waiting (an extended key: 0, scan).
  static void keys(const std::vector<int>& bytes) {
    std::string b;
    for (int v : bytes) b += static_cast<char>(static_cast<unsigned char>(v));
    qdtest::queue_keys(b);
  }
  static void text_keys(const std::string& s) { qdtest::queue_keys(s); }
  // Enough keys for every message-line wait a command may make.
  static void spare_keys(int n = 8) { keys(std::vector<int>(static_cast<size_t>(n), ' ')); }
  static bool queue_empty() { return !keys_left(); }

  // Runs a command with spare keys for its waits; true when it returned
  // (false when it ran out of keys and aborted).
  template <class F>
  static bool run(F f, int spare = 8) {
    spare_keys(spare);
    try {
      f();
    } catch (const core::AbortToMainMenu&) {
      return false;
    }
    while (host::kb_peek() >= 0) host::kb_read();
    return true;
  }

  // Files of C: (names relative to its directory).
  std::string path(const std::string& name) const { return c + "/" + name; }
  void write(const std::string& name, const std::string& bytes) const {
    std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path());
    std::ofstream f(path(name), std::ios::binary);
    f << bytes;
  }
  std::string read(const std::string& name) const {
    std::ifstream f(path(name), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(path(name)); }
  void mkdir(const std::string& name) const { std::filesystem::create_directories(path(name)); }
  void readonly(const std::string& name) const { ::chmod(path(name).c_str(), 0444); }
  // Sets a file's modification time to local y-m-d h:m.
  void stamp(const std::string& name, int y, int mo, int d, int h, int mi) const {
    qdtest::set_mtime(path(name), y, mo, d, h, mi);
  }
  std::vector<std::string> listing() const {
    std::vector<std::string> v;
    for (const auto& e : std::filesystem::directory_iterator(c)) v.push_back(e.path().filename());
    std::sort(v.begin(), v.end());
    return v;
  }

  // Starts the screen log afresh (for tables of cases).
  void fresh_log() const {
    host::close_screen_log();
    std::filesystem::remove(screen_log());
    ASSERT_TRUE(host::open_screen_log(screen_log()));
  }

  static std::string screen() {
    std::string s;
    for (int r = 1; r <= host::kRows; ++r) s += row(r) + "\n";
    return s;
  }
  // The texts shown on the message line (row 1) while a key was awaited.
  std::vector<std::string> message_lines() const {
    std::vector<std::string> v;
    for (const auto& s : all_screens())
      if (!s.rows.empty() && !s.rows[0].empty() && (v.empty() || v.back() != s.rows[0]))
        v.push_back(s.rows[0]);
    return v;
  }
  // True when the message line showed text starting with `prefix`.
  bool shown(const std::string& prefix) const {
    for (const auto& m : message_lines())
      if (m.rfind(prefix, 0) == 0) return true;
    return false;
  }
  bool shown(int number) const { return shown(msg(number)); }
  bool any_message() const { return !message_lines().empty(); }
  // True when any logged screen or the screen now holds the text.
  bool on_screen(const std::string& text) const {
    if (screen().find(text) != std::string::npos) return true;
    for (const auto& s : all_screens())
      if (s.contains(text)) return true;
    return false;
  }

  // Opens the database SALES in C:\ (as the engine would have it recorded).
  void open_database(const std::string& dospath = "C:\\SALES1.QDF") {
    for (const char* f : {"SALES1.QDF", "SALES2.QDF", "SALES3.QDF"}) write(f, "db");
    storage::DBSTATE.open_flag = 1;
    std::memset(storage::DBPATH.path, ' ', 80);
    std::memcpy(storage::DBPATH.path, dospath.data(), dospath.size());
    storage::DBPATH.digit_pos = static_cast<int16_t>(dospath.find('1') + 1);
  }

  const std::string c = dir_.path();     // the C: drive
  const std::string dir = logdir_.path();  // beside it: the screen log, other drives
};

}  // namespace dostest
