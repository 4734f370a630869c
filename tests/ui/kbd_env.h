// Test environment for the keyboard, menu and help tests: a fresh headless
// host on a temporary C: drive, every subsystem reset, the character tables
// and the library messages loaded, and helpers to feed keys and read the
// screen.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/pool.h"
#include "host/keyboard.h"
#include "host/session.h"
#include "host/video.h"
#include "shell/reset.h"
#include "ui/message.h"

namespace uitest {

class UiEnv : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("QD_TEST_TMP");
    std::string root = base ? base : "/tmp";
    std::string cmd = "mkdir -p '" + root + "'";
    if (std::system(cmd.c_str()) != 0) FAIL() << "cannot make " << root;
    std::string templ = root + "/h5ui-XXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    ASSERT_NE(mkdtemp(buf.data()), nullptr);
    dir_ = buf.data();
    host::start_for_tests(dir_);
    if (storage::POOL == nullptr) storage::bfinit();
    shell::reset_all();
    int status = 1;
    ui::dfault(status);
    ASSERT_EQ(status, 0) << "DEFAULT.MSG not found";
    ui::msglib_load(status, 0);
    ASSERT_EQ(status, 0) << "LIBRARY.MSG not found";
  }
  void TearDown() override {
    shell::reset_all();
    std::string cmd = "rm -rf '" + dir_ + "'";
    (void)std::system(cmd.c_str());
  }

  // Queues key bytes after those already queued (an extended key is 0 and
  // its scan code).  kb_push puts bytes in front, so what is queued is
  // taken out and queued again behind nothing.
  static void keys(const std::vector<int>& bytes) {
    std::vector<unsigned char> b;
    if (host::key_source() == host::KeySource::kQueue && !host::break_flag()) {
      while (host::kb_peek() >= 0) b.push_back(static_cast<unsigned char>(host::kb_read()));
    }
    for (int v : bytes) b.push_back(static_cast<unsigned char>(v));
    host::kb_push(b.data(), static_cast<int>(b.size()));
  }
  static void keys(std::initializer_list<int> bytes) { keys(std::vector<int>(bytes)); }
  static void text_keys(const std::string& s) {
    std::vector<int> v;
    for (unsigned char c : s) v.push_back(c);
    keys(v);
  }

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

  std::string dir_;
};

}  // namespace uitest
