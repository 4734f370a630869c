// Test environment of the table screens: the shared start (every record
// reset, the host on a temporary C: drive, the program's messages and the
// settings file loaded, the screens logged), the table work area clean and
// an open empty database SALES.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/pool.h"
#include "core/text.h"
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
#include "shell/reset.h"
#include "storage/catalog.h"
#include "storage/dbfile.h"
#include "storage/dbstate.h"
#include "support/qdrun.h"
#include "support/session.h"
#include "ui/message.h"

namespace tabletest {

using namespace qdtest::keyname;
using qdtest::msg_head;
inline std::string n8(const std::string& s) { return s + std::string(8 - s.size(), ' '); }

class TableEnv : public qdtest::SessionTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(start({.msgprg = true, .settings = true}));
    define::reset_tablework();
    expr::set_screen_columns(define::scrcol);
    ASSERT_EQ(storage::dbmake("SALES", 5), 0);
  }
  void TearDown() override {
    storage::dbclos();
    SessionTest::TearDown();
    define::reset_tablework();
    expr::set_screen_columns(nullptr);
  }

  static bool adrel(const std::string& k) { return run(k, [] { define::ADREL(); }); }

  // True when some screen showed the message on row 1.
  bool shown(int number) const {
    std::string t = msg_head(number);
    if (t.empty()) return false;
    for (const auto& s : all_screens())
      if (!s.rows.empty() && s.rows[0].find(t) != std::string::npos) return true;
    return false;
  }
  static std::string name_of_table(int t) { return std::string(storage::RELTAB.name[t], 8); }
  static std::string name_of_column(int c) { return std::string(storage::ATTTAB.name[c], 8); }
  std::string file(const std::string& dos_name) const {
    host::flush_files();
    return qdtest::read_file(host::host_path(dos_name.c_str()));
  }
};

}  // namespace tabletest
