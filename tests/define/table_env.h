// Test environment of the table screens: a fresh headless host with C: on a
// temporary directory, the system files and settings loaded, an open empty
// database SALES, keys queued as the keyboard would give them, and the
// screens logged at every wait for a key.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "define/define.h"
#include "define/tablework.h"
#include "expr/exppar.h"
#include "host/dos.h"
#include "host/keyboard.h"
#include "host/screenlog.h"
#include "host/session.h"
#include "host/video.h"
#include "shell/define.h"
#include "shell/globals.h"
#include "core/globals.h"
#include "shell/reset.h"
#include "storage/catalog.h"
#include "storage/dbfile.h"
#include "storage/dbstate.h"
#include "core/pool.h"
#include "support/qdrun.h"
#include "ui/message.h"
#include "core/text.h"
#include "support/keytext.h"

namespace tabletest {

// Keystroke bytes: an ordinary key is its byte, an extended key 0 and its
// scan code.
inline std::string ext(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }
inline const std::string kEnter = "\r", kEsc = "\x1b", kTab = "\t";
inline const std::string kF1 = ext(59), kF2 = ext(60), kF3 = ext(61), kF10 = ext(68);
inline const std::string kHome = ext(71), kEnd = ext(79), kUp = ext(72), kDown = ext(80);
inline const std::string kLeft = ext(75), kRight = ext(77), kPgUp = ext(73), kPgDn = ext(81);
inline const std::string kShiftF5 = ext(88), kShiftTab = ext(15);
inline std::string n8(const std::string& s) { return s + std::string(8 - s.size(), ' '); }

class TableEnv : public ::testing::Test {
 protected:
  void SetUp() override {
    shell::reset_all();
    host::start_for_tests(dir_.path());
    if (storage::POOL == nullptr) storage::bfinit();
    int st = 1;
    ui::dfault(st);
    ASSERT_EQ(st, 0) << "DEFAULT.MSG not found";
    ui::msgprg_load(st, 0);
    ASSERT_EQ(st, 0) << "message files not found";
    ASSERT_EQ(shell::load_settings(), 0);
    storage::bfinit();
    define::reset_tablework();
    expr::set_screen_columns(define::scrcol);
    ASSERT_TRUE(host::open_screen_log(logdir_.file("screen.log")));
    ASSERT_EQ(storage::dbmake("SALES", 5), 0);
  }
  void TearDown() override {
    storage::dbclos();
    host::close_screen_log();
    host::set_dos(nullptr);
    shell::reset_all();
    define::reset_tablework();
    expr::set_screen_columns(nullptr);
  }

  // Keys queued behind those already waiting.
  static void keys(const std::string& k) { qdtest::queue_keys(k); }
  // Runs f on exactly these keys (each message-line wait takes one key of
  // `spare` blanks added behind them); true when f returned without
  // running out of keys.
  template <class F>
  static bool run(const std::string& k, F f) {
    return qdtest::run_keys(k, f);
  }
  static bool adrel(const std::string& k) { return run(k, [] { define::ADREL(); }); }
  static bool keys_left() { return host::kb_peek() >= 0; }

  std::vector<qdtest::Snapshot> screens() const {
    return qdtest::parse_screen_log(qdtest::read_file(logdir_.file("screen.log")));
  }
  // A message's text without control characters and end blanks.
  static std::string msg(int number) { return qdtest::msg_line(number); }
  // The message up to its first variable slot, as written in the file.
  static std::string msg_head(int number) {
    const char* raw = ui::lmsyn(number);
    std::string r = raw ? raw : "";
    size_t k = r.find('\\');
    if (k != std::string::npos) r = r.substr(0, k);
    while (!r.empty() && r.back() == ' ') r.pop_back();
    return r;
  }
  // True when some screen showed the message on row 1.
  bool shown(int number) const {
    std::string t = msg_head(number);
    if (t.empty()) return false;
    for (const auto& s : screens())
      if (!s.rows.empty() && s.rows[0].find(t) != std::string::npos) return true;
    return false;
  }
  static std::string row(int r) {
    std::string s;
    for (int col = 0; col < host::kCols; ++col) s += static_cast<char>(host::read_cell(r - 1, col).ch);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  static std::string name_of_table(int t) { return std::string(storage::RELTAB.name[t], 8); }
  static std::string name_of_column(int c) { return std::string(storage::ATTTAB.name[c], 8); }
  std::string file(const std::string& dos_name) const {
    host::flush_files();
    return qdtest::read_file(host::host_path(dos_name.c_str()));
  }

  qdtest::TempDir dir_;
  qdtest::TempDir logdir_;
};

}  // namespace tabletest
