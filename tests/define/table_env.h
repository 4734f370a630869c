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

#include "core/shared.h"
#include "core/pool.h"
#include "core/text.h"
#include "define/session/definition.h"
#include "define/tables/exprlink.h"
#include "define/tables/tablework.h"
#include "expr/parse/exppar.h"
#include "host/dos/dos.h"
#include "host/terminal/keyboard.h"
#include "host/terminal/screenlog.h"
#include "host/session.h"
#include "host/terminal/video.h"
#include "shell/define.h"
#include "shell/globals.h"
#include "shell/reset.h"
#include "storage/catalog/catalog.h"
#include "storage/files/dbfile.h"
#include "storage/files/dbstate.h"
#include "support/qdrun.h"
#include "support/test_session.h"
#include "ui/menus/menu.h"
#include "ui/messages/message.h"

namespace tabletest {

using namespace qdtest::keyname;
using qdtest::msg_head;
inline const std::string kAck = " ";  // any key after a message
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

  // The keys of a column of the column screen: an INTEGER or CURRENCY one
  // without index; a computed one (the computed entry is the type menu's
  // last, the result type menu's default is taken, no index).
  static std::string integer(const std::string& name) { return name + kEnter + "I" + kEnter + kEnter; }
  static std::string currency(const std::string& name) { return name + kEnter + "C" + kEnter + kEnter; }
  static std::string computed(const std::string& name, const std::string& text) {
    return name + kEnter + kEnd + kEnter + text + kEnter + kEnter + kEnter;
  }
  // The text of the expression of work-area column `pos`.
  static std::string text_of(int pos) {
    char t[define::kExprTextLen];
    if (define::print_expr(define::TableWork.exprHandle[pos], t) != 0) return "?";
    return core::trimmed(t, define::kExprTextLen);
  }
  // The items of the menu now in MNUDEF.
  static std::vector<std::string> menu_items() {
    std::vector<std::string> v;
    for (int i = 1; i <= ui::MNUDEF.count; ++i) {
      char t[80];
      ui::mnutxt(i, t);
      v.emplace_back(t, static_cast<size_t>(ui::mnulen(i)));
    }
    return v;
  }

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
