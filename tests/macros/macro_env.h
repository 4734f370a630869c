// Test environment for the macro and keystroke-file tests: a fresh C: drive
// in a temporary directory, clean shared records, the system files copied in
// and loaded, and helpers for keys, files and the screen.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/pool.h"
#include "host/dos/dos.h"
#include "host/terminal/keyboard.h"
#include "host/session.h"
#include "host/terminal/video.h"
#include "shell/reset.h"
#include "ui/messages/message.h"
#include "support/keytext.h"
#include "support/qdrun.h"
#include "support/test_session.h"

namespace qdtest {

class MacroEnv : public ::testing::Test {
 protected:
  qdtest::TempDir tmp_;
  const std::string dir = tmp_.path();  // the C: drive

  // Which system files the test needs in its drive.
  virtual bool wants_messages() const { return true; }

  void SetUp() override {
    ASSERT_FALSE(dir.empty());
    if (wants_messages()) {
      for (const char* f : {"DEFAULT.MSG", "LIBRARY.MSG", "QDDEFINE.MSG", "QDDEFINE.HLP"}) {
        std::filesystem::path src = std::filesystem::path(QD_SYSDIR_BUILD) / f;
        if (std::filesystem::exists(src))
          std::filesystem::copy_file(src, std::filesystem::path(dir) / f);
      }
    }
    ASSERT_TRUE(qdtest::start_session(dir, {.chartab = wants_messages(),
                                            .msgprg = wants_messages(),
                                            .pool = qdtest::SessionFiles::kPoolIfMissing}));
  }

  void TearDown() override {
    host::set_dos(nullptr);
    host::reset_drives(dir);  // closes every handle
    host::reset_keyboard();
  }

  // Keys -------------------------------------------------------------------
  static void push(const std::vector<int>& keys) {
    std::vector<unsigned char> b;
    for (int k : keys) b.push_back(static_cast<unsigned char>(k));
    host::kb_push(b.data(), static_cast<int>(b.size()));
  }
  static void push_text(const std::string& s) {
    host::kb_push(reinterpret_cast<const unsigned char*>(s.data()), static_cast<int>(s.size()));
  }
  // True when no key is left waiting.
  static bool queue_empty() { return !host::kb_hit(); }

  // Files ------------------------------------------------------------------
  std::string path_of(const std::string& name) const { return dir + "/" + name; }
  void write_file(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream f(path_of(name), std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::vector<uint8_t> read_file(const std::string& name) const {
    std::ifstream f(path_of(name), std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  }
  bool file_exists(const std::string& name) const {
    return std::filesystem::exists(path_of(name));
  }

  // Screen (rows and columns from 1) -------------------------------------
  static std::string row_text(int row) {
    std::string s;
    for (int c = 0; c < host::kCols; ++c) s += static_cast<char>(host::read_cell(row - 1, c).ch);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  static std::string screen_text() {
    std::string s;
    for (int r = 1; r <= host::kRows; ++r) s += row_text(r) + "\n";
    return s;
  }
  // Every cell as character + 256 x attribute, for whole-screen compares.
  static std::vector<int> screen_cells() {
    std::vector<int> v;
    for (int r = 0; r < host::kRows; ++r)
      for (int c = 0; c < host::kCols; ++c) {
        host::Cell cell = host::read_cell(r, c);
        v.push_back(cell.ch + 256 * cell.attr);
      }
    return v;
  }
  static void put_cells(const std::vector<int>& v) {
    for (int r = 0; r < host::kRows; ++r)
      for (int c = 0; c < host::kCols; ++c) {
        int x = v[static_cast<size_t>(r * host::kCols + c)];
        host::write_cell(r, c, static_cast<uint8_t>(x & 0xFF), static_cast<uint8_t>(x >> 8));
      }
  }
  // Expanded text of a message as it shows on one line: line breaks and
  // other control characters left out, no blanks at either end.
  static std::string msg(int number) { return qdtest::msg_line(number); }
  // Takes every free work block of the pool, so routines find none.
  static void exhaust_pool_blocks() { take_free_blocks(); }
};

}  // namespace qdtest
