// Test environment for the definition session: the shared start (every
// record reset, the host on a temporary C: drive, the program's messages
// and the settings file loaded, the screens logged), with no database open
// and the no-password keyword proven, and helpers to read the screens and
// the files.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/shared.h"
#include "core/pool.h"
#include "core/text.h"
#include "define/session/definition.h"
#include "host/dos/dos.h"
#include "host/terminal/keyboard.h"
#include "host/terminal/screenlog.h"
#include "host/session.h"
#include "host/terminal/video.h"
#include "shell/globals.h"
#include "shell/reset.h"
#include "storage/catalog/catalog.h"
#include "storage/files/dbfile.h"
#include "storage/files/dbstate.h"
#include "storage/files/fctl.h"
#include "support/qdrun.h"
#include "support/test_session.h"
#include "ui/help/help.h"
#include "ui/messages/message.h"
#include "ui/screen/screen.h"

namespace deftest {

using namespace qdtest::keyname;
using Bytes = std::string;

class DefEnv : public qdtest::SessionTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(start({.msgprg = true, .settings = true}));
    storage::dbinit();
    std::memcpy(storage::DBSTATE.proven_pw, core::keyword(53), 8);
  }
  void TearDown() override {
    storage::dbclos();
    SessionTest::TearDown();
  }

  // The snapshots taken since the last call.
  std::vector<qdtest::Snapshot> screens() { return new_screens(); }
  // Forgets what was logged, so a repeat of the same screen is logged again.
  void forget() {
    screens();
    host::close_screen_log();
    ASSERT_TRUE(host::open_screen_log(screen_log()));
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
    return count_shown(shots, number) > 0;
  }
  static int count_shown(const std::vector<qdtest::Snapshot>& shots, int number) {
    std::string t = text(number);
    int n = 0;
    for (const auto& s : shots)
      if (!s.rows.empty() && s.rows[0].find(t) != std::string::npos) ++n;
    return n;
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
};

}  // namespace deftest
