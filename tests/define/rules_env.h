// Test environment of the rules screens: a fresh C: drive with every system
// file of the build loaded (messages, settings), a database SALES with two
// tables, keys fed to the screens, and the messages shown collected from
// the screen log.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "define/rules/rules.h"
#include "define/rules/rulinv.h"
#include "define/rules/rulrow.h"
#include "host/dos/dos.h"
#include "host/terminal/keyboard.h"
#include "host/terminal/screenlog.h"
#include "host/session.h"
#include "host/terminal/video.h"
#include "core/abort.h"
#include "core/shared.h"
#include "shell/globals.h"
#include "shell/reset.h"
#include "storage/catalog/catalog.h"
#include "storage/files/dbfile.h"
#include "storage/files/dbstate.h"
#include "storage/files/fctl.h"
#include "core/dbstat.h"
#include "core/pool.h"
#include "storage/rows/rowstore.h"
#include "support/companion_run.h"
#include "support/qdrun.h"
#include "support/test_session.h"
#include "ui/messages/message.h"
#include "core/le.h"
#include "core/text.h"
#include "values/types.h"
#include "support/keytext.h"
#include "storage/rows/rowfile.h"

namespace ruletest {

using namespace qdtest::keyname;

struct Col {
  std::string name;
  int type;
  int length;  // TEXT length; 1 otherwise
};

// A stored rules-table row, read back through the row store.
struct Stored {
  int32_t address;
  define::RuleRow row;
  std::string column() const { return core::trimmed(row.column, 8); }
  std::string table() const { return core::trimmed(row.table, 8); }
  std::string value() const { return core::trimmed(row.value, 40); }
};

class RulesTest : public qdtest::SessionTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(start({.msglib = true, .msgprg = true, .settings = true,
                       .pool = qdtest::SessionFiles::kPoolIfMissing}));
    storage::DBSTATE.msg_switch = 1;
    ASSERT_EQ(storage::dbmake("SALES", 5), 0);
    add_table("CUSTOMER", {{"CUSTNO", values::kInteger, 1}, {"NAME", values::kText, 20}});
    add_table("ORDERS", {{"ORDERNO", values::kInteger, 1},
                         {"CUSTNO", values::kInteger, 1},
                         {"AMOUNT", values::kCurrency, 1}});
  }

  // The character tables, both message files and the settings file again
  // (the companions reset them).
  static void load_sysfiles() {
    ASSERT_TRUE(qdtest::load_system_files(
        {.msglib = true, .msgprg = true, .settings = true, .pool = qdtest::SessionFiles::kNoPool}));
    storage::DBSTATE.msg_switch = 1;
  }

  // Appends a table to the catalog as the table definition does.
  static int add_table(const std::string& name, const std::vector<Col>& cols) {
    storage::RelTab& r = storage::RELTAB;
    storage::AttTab& a = storage::ATTTAB;
    int t = ++r.count;
    core::setfield(r.name[t], 8, name.c_str());
    std::memcpy(r.read_pw[t], core::keyword(53), 8);
    std::memcpy(r.modify_pw[t], core::keyword(53), 8);
    r.first_col[t] = static_cast<int16_t>(a.count + 1);
    r.col_count[t] = static_cast<int16_t>(cols.size());
    int word = 1;
    for (const Col& c : cols) {
      int k = ++a.count;
      core::setfield(a.name[k], 8, c.name.c_str());
      a.type[k] = static_cast<int16_t>(c.type);
      a.length[k] = static_cast<int16_t>(c.length);
      a.word_pos[k] = static_cast<int16_t>(word);
      a.root[k] = 0;
      int bytes = c.type == values::kText ? c.length : values::typbyt(c.type);
      word += bytes < 4 ? 2 : (bytes + 1) / 2;
    }
    r.row_len[t] = static_cast<int16_t>(word - 1);
    storage::DBSTATE.changed = 1;
    return t;
  }

  // Row 1 of every screen shown since the last call.
  std::vector<std::string> messages() {
    std::vector<std::string> out = new_messages();
    // Snapshots are logged only when the screen changed: a mark in the
    // corner lets the same message be seen again.
    ++mark_;
    host::write_cell(24, 79, static_cast<uint8_t>('0' + mark_ % 10), 7);
    return out;
  }
  // Whether a message whose text starts like message `number` (up to its
  // first slot) was shown.
  bool shown(int number) {
    std::string t = qdtest::msg_head(number);
    for (const auto& m : messages())
      if (!t.empty() && m.find(t) != std::string::npos) return true;
    return false;
  }

  // A companion run on SALES as it stands on disk (written out and closed
  // first).
  static qdtest::CompanionRun companion_on_disk(const std::string& cmd) {
    storage::dbflsh(0);
    storage::dbclos();
    return qdtest::run_companion(cmd, {"SALES"});
  }

  // Every live row of the rules table, in chain order.
  static std::vector<Stored> rows() {
    std::vector<Stored> out;
    if (define::RULST.rulesTableNo == 0) return out;
    define::RuleWalk w;
    define::rlwalk(w, 0);
    Stored s{};
    int position = 0;
    while (define::rlnext(w, s.address, position, s.row)) out.push_back(s);
    return out;
  }
  static int rules_table() {
    int t = 0;
    storage::ifind(&storage::RELTAB.name[1], storage::RELTAB.count, core::keyword(55), 8, t);
    return t;
  }
  // The live rows of table t counted along its chain.
  static int chain_count(int t) {
    int n = 0;
    int32_t a = storage::RELTAB.first_row[t];
    int position = 0, words = 0;
    for (;;) {
      storage::getrow(2, a, position, words);
      if (core::DBSTAT != 0) break;
      ++n;
    }
    return n;
  }

  int mark_ = 0;
};

}  // namespace ruletest
