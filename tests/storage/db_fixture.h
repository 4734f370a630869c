// Test support for the database file set, the catalog file and the row-file
// windows: a fresh C: drive with the library messages loaded, the messages
// shown collected from the screen log, and byte helpers for hand-built files.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/doslayer.h"
#include "core/pool.h"
#include "core/text.h"
#include "host/dos/dos.h"
#include "host/terminal/keyboard.h"
#include "host/terminal/screenlog.h"
#include "host/session.h"
#include "shell/globals.h"
#include "shell/reset.h"
#include "storage/catalog/catalog.h"
#include "storage/files/dbfile.h"
#include "storage/files/dbstate.h"
#include "storage/files/fctl.h"
#include "support/bytes.h"
#include "support/qdrun.h"
#include "ui/messages/message.h"
#include "support/test_session.h"
#include "storage/files/scramble.h"
#include "storage/rows/rowfile.h"
#include "storage/catalog/catfile.h"

namespace dbtest {

using Bytes = std::string;

using qdtest::get16;
using qdtest::put16;
using qdtest::put32;
using qdtest::put_text;
// An 8-character blank-padded name.
inline std::string n8(const std::string& s) { return s + std::string(8 - s.size(), ' '); }
// Stored (scrambled) form of an 8-character password under the key in use.
inline std::string scrambled(const std::string& pw8) {
  std::string out(8, ' ');
  for (int i = 0; i < 8; ++i)
    out[i] = static_cast<char>(static_cast<uint8_t>(pw8[i]) ^ storage::SCRKEY.key[i]);
  return out;
}

class DbTest : public qdtest::SessionTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(start({.msglib = true}));
    core::setfield(core::KEYWRD[52], 8, "NONE");      // no-password keyword
    core::setfield(core::KEYWRD[118], 8, "VIEWDEF");  // view-definition table
    keys(60);
  }

  // Queues n Enter keys (each message waits for one).
  static void keys(int n) {
    std::string k(static_cast<size_t>(n), '\r');
    host::kb_push(reinterpret_cast<const unsigned char*>(k.data()), n);
  }
  // Row 1 of every screen shown while waiting for a key since the last call.
  std::vector<std::string> messages() { return new_messages(); }
  // The text of a message as the loaded library file gives it, without the
  // trailing blanks; a message with slots up to its first slot.
  static std::string text(int number) {
    std::string r = qdtest::msg_head(number);
    // Leading blanks, written as such or as "{SP}".
    for (;;) {
      if (!r.empty() && r.front() == ' ') r.erase(0, 1);
      else if (r.rfind("{SP}", 0) == 0) r.erase(0, 4);
      else break;
    }
    return r;
  }
  // Whether any of the messages shown contains the text of message `number`.
  static bool shown(const std::vector<std::string>& m, int number) {
    std::string t = text(number);
    if (t.empty()) return false;
    for (const auto& s : m)
      if (s.find(t) != std::string::npos) return true;
    return false;
  }
  std::string host_file(const std::string& dos_name) const { return host::host_path(dos_name.c_str()); }
  // The file's bytes as a reader outside the program sees them, after the
  // host has written back what it holds for files opened denying all.
  Bytes file(const std::string& dos_name) const {
    host::flush_files();
    return qdtest::read_file(host_file(dos_name));
  }
  bool exists(const std::string& dos_name) const { return qdtest::file_exists(host_file(dos_name)); }
  void write(const std::string& dos_name, const Bytes& b) const {
    qdtest::write_file(dir_.path() + "/" + dos_name, b);
  }
  static int make(const char* name) { return storage::dbmake(name, static_cast<int>(std::strlen(name))); }
  static int open(const char* name) { return storage::dbopen(name, static_cast<int>(std::strlen(name))); }
  static bool all_closed() {
    return storage::F1CTL.handle == -1 && storage::F2CTL.handle == -1 && storage::F3CTL.handle == -1;
  }
};

}  // namespace dbtest
