// Test environment for the keyboard, menu and help tests: the shared start
// (every record reset, a fresh headless host on a temporary C: drive, the
// character tables and the library messages loaded), and helpers to feed
// keys and read the screen.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/pool.h"
#include "host/terminal/keyboard.h"
#include "host/session.h"
#include "host/terminal/video.h"
#include "shell/reset.h"
#include "support/keytext.h"
#include "support/qdrun.h"
#include "support/test_session.h"
#include "ui/messages/message.h"

namespace uitest {

class UiEnv : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(qdtest::start_session(dir_, {.msglib = true, .pool = qdtest::SessionFiles::kPoolIfMissing}));
  }
  void TearDown() override { shell::reset_all(); }

  // Queues key bytes after those already queued (an extended key is 0 and
  // its scan code).
  static void keys(const std::vector<int>& bytes) {
    std::string b;
    for (int v : bytes) b += static_cast<char>(static_cast<unsigned char>(v));
    qdtest::queue_keys(b);
  }
  static void keys(std::initializer_list<int> bytes) { keys(std::vector<int>(bytes)); }
  static void text_keys(const std::string& s) { qdtest::queue_keys(s); }

  // Screen row (1-based) as text, columns from..to (1-based).
  static std::string row_text(int row, int from = 1, int to = 80) {
    std::string s;
    for (int c = from; c <= to; ++c) s += static_cast<char>(host::read_cell(row - 1, c - 1).ch);
    return s;
  }
  static uint8_t ch_at(int row, int col) { return host::read_cell(row - 1, col - 1).ch; }
  static uint8_t attr_at(int row, int col) { return host::read_cell(row - 1, col - 1).attr; }

  // Writes a file into the C: directory.
  void write_file(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream f(dir_ + "/" + name, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::vector<uint8_t> read_file(const std::string& name) {
    std::ifstream f(dir_ + "/" + name, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  }
  // A blank-padded 80-character DOS name.
  static std::string name80(const std::string& s) { return s + std::string(80 - s.size(), ' '); }

  // Expanded text of a message without trailing blanks.
  static std::string message(int number) {
    char buf[80];
    int n = ui::msgtxt(buf, number, 80);
    while (n > 0 && buf[n - 1] == ' ') --n;
    return std::string(buf, static_cast<size_t>(n));
  }

  qdtest::TempDir tmp_;
  const std::string dir_ = tmp_.path();  // the C: drive
};

}  // namespace uitest
