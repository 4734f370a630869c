// Test environment for the definition session: a fresh headless host on a
// temporary C: drive, every record reset, the system files and the
// settings file loaded as the program loads them, a screen log of every
// wait for a key, and helpers to queue keys, read the screen and the files.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/pool.h"
#include "core/text.h"
#include "define/define.h"
#include "host/dos.h"
#include "host/keyboard.h"
#include "host/screenlog.h"
#include "host/session.h"
#include "host/video.h"
#include "shell/globals.h"
#include "shell/reset.h"
#include "storage/catalog.h"
#include "storage/dbfile.h"
#include "storage/dbstate.h"
#include "storage/fctl.h"
#include "support/qdrun.h"
#include "ui/help.h"
#include "ui/message.h"
#include "ui/screen.h"

namespace deftest {

using Bytes = std::string;

class DefEnv : public ::testing::Test {
 protected:
  void SetUp() override {
    shell::reset_all();
    host::start_for_tests(dir_.path());
    if (storage::POOL == nullptr) storage::bfinit();
    int st = 1;
    ui::dfault(st);
    ASSERT_EQ(st, 0) << "DEFAULT.MSG not found";
    values::setfield(ui::MSGNAM, 12, "QDDEFINE.MSG");
    ui::msgprg_load(st, 0);
    ASSERT_EQ(st, 0) << "message files not found";
    values::setfield(ui::HLPCTL.name, 12, "QDDEFINE.HLP");
    ui::HLPCTL.name_len = 12;
    ui::HLPCTL.count = -1;
    storage::bfinit();
    ASSERT_EQ(shell::load_settings(), 0);
    storage::dbinit();
    std::memcpy(storage::DBSTATE.proven_pw, shell::keyword(53), 8);
    ASSERT_TRUE(host::open_screen_log(logdir_.file("screen.log")));
  }
  void TearDown() override {
    storage::dbclos();
    host::close_screen_log();
    host::set_dos(nullptr);
    shell::reset_all();
  }

  // Queues key bytes behind those already queued (an extended key is 0 and
  // its scan code).
  static void keys(const std::string& bytes) {
    std::string b;
    if (host::key_source() == host::KeySource::kQueue && !host::break_flag())
      while (host::kb_peek() >= 0) b += static_cast<char>(host::kb_read());
    b += bytes;
    host::kb_push(reinterpret_cast<const unsigned char*>(b.data()), static_cast<int>(b.size()));
  }
  static std::string ext(int scan) { return std::string{'\0', static_cast<char>(scan)}; }

  // The snapshots taken since the last call.
  std::vector<qdtest::Snapshot> screens() {
    auto shots = qdtest::parse_screen_log(qdtest::read_file(logdir_.file("screen.log")));
    std::vector<qdtest::Snapshot> out(shots.begin() + static_cast<long>(std::min(seen_, shots.size())),
                                      shots.end());
    seen_ = shots.size();
    return out;
  }
  // Forgets what was logged, so a repeat of the same screen is logged again.
  void forget() {
    screens();
    host::close_screen_log();
    ASSERT_TRUE(host::open_screen_log(logdir_.file("screen.log")));
  }
  // The expanded text of a message up to its first slot, trailing blanks off.
  static std::string text(int number) {
    char buf[80];
    int n = ui::msgtxt(buf, number, 80);
    std::string s(buf, static_cast<size_t>(n));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  // Whether row 1 of a snapshot showed message `number`.
  static bool shown(const std::vector<qdtest::Snapshot>& shots, int number) {
    std::string t = text(number);
    for (const auto& s : shots)
      if (!s.rows.empty() && s.rows[0].find(t) != std::string::npos) return true;
    return false;
  }
  static int count_shown(const std::vector<qdtest::Snapshot>& shots, int number) {
    std::string t = text(number);
    int n = 0;
    for (const auto& s : shots)
      if (!s.rows.empty() && s.rows[0].find(t) != std::string::npos) ++n;
    return n;
  }
  static std::string row(int r) {
    std::string s;
    for (int c = 0; c < 80; ++c) s += static_cast<char>(host::read_cell(r - 1, c).ch);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }

  std::string host_file(const std::string& name) const { return dir_.file(name); }
  Bytes file(const std::string& name) const {
    host::flush_files();
    return qdtest::read_file(dir_.file(name));
  }
  bool exists(const std::string& name) const { return qdtest::file_exists(dir_.file(name)); }
  void write(const std::string& name, const Bytes& b) const { qdtest::write_file(dir_.file(name), b); }
  static std::string n8(const std::string& s) { return s + std::string(8 - s.size(), ' '); }
  static std::string name80(const std::string& s) { return s + std::string(80 - s.size(), ' '); }

  // Creates SALES with no password and closes it.
  static void make_sales() {
    ASSERT_EQ(storage::dbmake("SALES", 5), 0);
    storage::DBSTATE.changed = 1;
    storage::dbclos();
  }
  static bool all_closed() {
    return storage::F1CTL.handle == -1 && storage::F2CTL.handle == -1 &&
           storage::F3CTL.handle == -1 && (storage::DBSTATE.open_flag & 1) == 0;
  }

  qdtest::TempDir dir_;
  qdtest::TempDir logdir_;
  size_t seen_ = 0;
};

}  // namespace deftest
