// Test support for the message and screen tests: a fresh temporary C:
// drive per test, byte builders for message files and DEFAULT.MSG written
// field by field from the file layout, and screen readers.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/dos/dos.h"
#include "host/terminal/keyboard.h"
#include "host/terminal/screenlog.h"
#include "host/session.h"
#include "host/terminal/video.h"
#include "shell/reset.h"
#include "support/qdrun.h"
#include "support/test_session.h"
#include "ui/messages/message.h"

namespace msgtest {

using Bytes = std::vector<uint8_t>;

inline void put16(Bytes& b, size_t at, int v) {
  if (b.size() < at + 2) b.resize(at + 2, 0);
  b[at] = static_cast<uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

inline void put_text(Bytes& b, size_t at, const std::string& s) {
  if (b.size() < at + s.size()) b.resize(at + s.size(), 0);
  std::memcpy(b.data() + at, s.data(), s.size());
}

// A message file.  Texts are placed one after another in the text area
// (each NUL-terminated, starting on an even byte) unless `at` gives their
// byte offset in the text area.  Numbers not listed point at an empty text.
struct MsgFileSpec {
  std::map<int, std::string> texts;
  std::map<int, int> at;
  int count = -1;        // N; -1 = the highest number listed
  int block_size = 0;    // B
  int first_block = 0;
  std::string e = "EREG", w = "WREG";
  int reserved1 = 0;
};

inline Bytes build_msgfile(const MsgFileSpec& s) {
  int n = s.count;
  if (n < 0) n = s.texts.empty() ? 0 : s.texts.rbegin()->first;
  Bytes area;
  std::map<int, int> offset;
  // Offset 0: the empty text for unlisted numbers.
  area.resize(2, 0);
  for (const auto& [num, text] : s.texts) {
    if (s.at.count(num)) continue;
    int off = static_cast<int>(area.size());
    put_text(area, static_cast<size_t>(off), text);
    area.push_back(0);
    if (area.size() % 2) area.push_back(0);
    offset[num] = off;
  }
  for (const auto& [num, off] : s.at) {
    put_text(area, static_cast<size_t>(off), s.texts.at(num));
    if (area.size() < static_cast<size_t>(off) + s.texts.at(num).size() + 2)
      area.resize(static_cast<size_t>(off) + s.texts.at(num).size() + 2, 0);
    offset[num] = off;
  }
  if (area.size() % 2) area.push_back(0);

  Bytes f(56, 0);
  put16(f, 0, s.block_size);
  put16(f, 2, s.reserved1);
  put16(f, 4, s.first_block);
  put16(f, 6, n);
  put16(f, 8, 0);
  put16(f, 10, s.block_size == 0 ? static_cast<int>(area.size() / 2) : 0);
  put16(f, 12, static_cast<int>(s.e.size()));
  put_text(f, 14, s.e);
  put16(f, 34, static_cast<int>(s.w.size()));
  put_text(f, 36, s.w);
  for (int i = 0; i <= n; ++i) {
    auto it = offset.find(i);
    put16(f, 56 + 2 * static_cast<size_t>(i), it == offset.end() ? 0 : it->second / 2);
  }
  f.resize(56 + 2 * static_cast<size_t>(n + 1));
  if (s.block_size != 0) {
    size_t start = static_cast<size_t>(s.first_block) * static_cast<size_t>(s.block_size);
    EXPECT_LE(f.size(), start) << "header and index overlap the text area";
    f.resize(start, 0);
  }
  f.insert(f.end(), area.begin(), area.end());
  return f;
}

// A DEFAULT.MSG image: flag word, six tables (weights folding a-z, the
// others identity), and the expansion list.
struct Expansion {
  uint8_t ch, first, second;
};
inline Bytes build_default(int flags, const std::vector<Expansion>& exp, int count = -1) {
  Bytes b(1560, 0);
  put16(b, 0, flags);
  for (int k = 0; k < 6; ++k)
    for (int c = 0; c < 256; ++c) b[2 + 256 * k + c] = static_cast<uint8_t>(c);
  for (int c = 'a'; c <= 'z'; ++c) b[2 + c] = static_cast<uint8_t>(c - 32);
  b[1538] = static_cast<uint8_t>(count >= 0 ? count : static_cast<int>(exp.size()));
  for (size_t i = 0; i < exp.size() && i < 7; ++i) {
    b[1539 + 3 * i] = exp[i].ch;
    b[1540 + 3 * i] = exp[i].first;
    b[1541 + 3 * i] = exp[i].second;
  }
  return b;
}

inline void write_file(const std::string& path, const Bytes& b) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// The text of screen row `row` (1-based), all 80 columns.
inline std::string row_text(int row) {
  std::string s;
  for (int c = 0; c < 80; ++c) s += static_cast<char>(host::read_cell(row - 1, c).ch);
  return s;
}
inline std::string row_trim(int row) {
  std::string s = row_text(row);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}
inline uint8_t attr_at(int row, int col) { return host::read_cell(row - 1, col - 1).attr; }

inline void push_keys(const std::string& keys) {
  host::kb_push(reinterpret_cast<const unsigned char*>(keys.data()), static_cast<int>(keys.size()));
}

// The screen as it was when the program last waited for a key, from the
// screen log (rows 1-25 without trailing blanks, cursor from 1).
struct Snapshot {
  int count = 0;
  int row = 0, col = 0;
  std::vector<std::string> rows;  // rows[1..25]
};
inline Snapshot read_last_snapshot(const std::string& log) {
  std::ifstream in(log);
  Snapshot snap;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("#screen ", 0) != 0) continue;
    Snapshot s;
    std::sscanf(line.c_str(), "#screen %d row %d col %d", &s.count, &s.row, &s.col);
    s.rows.resize(26);
    for (int r = 1; r <= 25 && std::getline(in, s.rows[r]); ++r) {
    }
    snap = s;
  }
  return snap;
}

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(qdtest::start_session(dir_, {.chartab = false, .pool = qdtest::SessionFiles::kNoPool}));
    host::dos_setenv("PATH", "");  // only the files a test writes
  }
  void TearDown() override {
    host::set_dos(nullptr);
    host::close_screen_log();
  }
  void put(const std::string& name, const Bytes& b) { write_file(dir_ + "/" + name, b); }

  // Screen snapshots at every wait for a key from here on.
  void start_log() { ASSERT_TRUE(host::open_screen_log(dir_ + "/screen.log")); }
  Snapshot last_wait() { return read_last_snapshot(dir_ + "/screen.log"); }

  // The library with the messages the display routines use.
  static MsgFileSpec library_spec() {
    MsgFileSpec s;
    s.texts[10] = "Press any key";
    s.texts[35] = "Press a key to end";
    s.texts[102] = "More?";
    s.texts[251] = "Cannot find \\V0";
    s.texts[252] = "Cannot read \\V0";
    return s;
  }
  void load_library(const MsgFileSpec& s) {
    put("LIBRARY.MSG", build_msgfile(s));
    int status = 1;
    ui::msglib_load(status, 0);
    ASSERT_EQ(status, 0);
  }
  void load_both(const MsgFileSpec& lib, const MsgFileSpec& prg) {
    put("LIBRARY.MSG", build_msgfile(lib));
    put("QDDEFINE.MSG", build_msgfile(prg));
    int status = 1;
    ui::msgprg_load(status, 0);
    ASSERT_EQ(status, 0);
  }

  qdtest::TempDir tmp_;
  const std::string dir_ = tmp_.path();  // the C: drive
};

}  // namespace msgtest
