// Test environment for the DOS file commands: a fresh headless host with C:
// on a temporary directory, clean records, the system files loaded, a
// screen log of every wait for a key, and helpers to set the operands,
// queue keys, make files and ask which messages were shown.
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
#include "host/dos.h"
#include "host/keyboard.h"
#include "host/screenlog.h"
#include "host/session.h"
#include "host/video.h"
#include "shell/define.h"
#include "shell/reset.h"
#include "storage/dbstate.h"
#include "support/qdrun.h"
#include "ui/message.h"
#include "ui/screen.h"
#include "support/keytext.h"

namespace dostest {

class DosEnv : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("QD_TEST_TMP");
    std::string root = base ? base : "/tmp";
    std::filesystem::create_directories(root);
    std::string templ = root + "/h10dos-XXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    ASSERT_NE(mkdtemp(buf.data()), nullptr);
    dir = buf.data();
    c = dir + "/c";
    std::filesystem::create_directories(c);
    host::start_for_tests(c);
    if (storage::POOL == nullptr) storage::bfinit();
    shell::reset_all();
    doscmd::reset_doscmd();
    int st = 1;
    ui::dfault(st);
    ASSERT_EQ(st, 0) << "DEFAULT.MSG not found";
    ui::msgprg_load(st, 0);
    ASSERT_EQ(st, 0) << "message files not found";
    ASSERT_TRUE(host::open_screen_log(dir + "/screen.log"));
    ui::setcur(16, 1);
  }
  void TearDown() override {
    host::close_screen_log();
    host::set_dos(nullptr);
    host::reset_drives(c);
    shell::reset_all();
    doscmd::reset_doscmd();
    std::error_code ec;
    std::filesystem::permissions(c, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(dir, ec);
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
    std::vector<unsigned char> b;
    while (host::kb_peek() >= 0) b.push_back(static_cast<unsigned char>(host::kb_read()));
    for (int v : bytes) b.push_back(static_cast<unsigned char>(v));
    host::kb_push(b.data(), static_cast<int>(b.size()));
  }
  static void text_keys(const std::string& s) {
    std::vector<int> v;
    for (unsigned char ch : s) v.push_back(ch);
    keys(v);
  }
  // Enough keys for every message-line wait a command may make.
  static void spare_keys(int n = 8) { keys(std::vector<int>(static_cast<size_t>(n), ' ')); }
  static bool queue_empty() { return host::kb_peek() < 0; }

  // Runs a command with spare keys for its waits; true when it returned
  // (false when it ran out of keys and aborted).
  template <class F>
  static bool run(F f, int spare = 8) {
    spare_keys(spare);
    try {
      f();
    } catch (const shell::AbortToMainMenu&) {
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
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_isdst = -1;
    utimbuf u{};
    u.actime = u.modtime = std::mktime(&t);
    ::utime(path(name).c_str(), &u);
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
    std::filesystem::remove(dir + "/screen.log");
    ASSERT_TRUE(host::open_screen_log(dir + "/screen.log"));
  }

  // The screens logged so far (each wait for a key), and the screen now.
  std::vector<qdtest::Snapshot> screens() const {
    return qdtest::parse_screen_log(qdtest::read_file(dir + "/screen.log"));
  }
  static std::string row(int r) {
    std::string s;
    for (int col = 0; col < host::kCols; ++col) s += static_cast<char>(host::read_cell(r - 1, col).ch);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  static std::string screen() {
    std::string s;
    for (int r = 1; r <= host::kRows; ++r) s += row(r) + "\n";
    return s;
  }
  // A message's text as one line (no control characters, no end blanks).
  static std::string msg(int number) { return qdtest::msg_line(number); }
  // The texts shown on the message line (row 1) while a key was awaited.
  std::vector<std::string> message_lines() const {
    std::vector<std::string> v;
    for (const auto& s : screens())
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
    for (const auto& s : screens())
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

  std::string dir;  // the test's directory
  std::string c;    // the C: drive
};

}  // namespace dostest
