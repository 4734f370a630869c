// Test support for the expression engine: a clean program with a pool,
// type and function names, messages recorded instead of waited on, and
// readers for the message slots a refusal filled.
#pragma once

#include <cstring>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "core/shared.h"
#include "core/pool.h"
#include "core/text.h"
#include "expr/parse/exprmsg.h"
#include "expr/store/expwrk.h"
#include "expr/gvars/gvar.h"
#include "host/dos/dos.h"
#include "host/session.h"
#include "shell/globals.h"
#include "shell/reset.h"
#include "storage/catalog/catalog.h"
#include "storage/files/dbstate.h"
#include "support/qdrun.h"
#include "ui/messages/message.h"
#include "ui/messages/msgctl.h"
#include "values/settings.h"
#include "support/test_session.h"

namespace exprtest {

// The function names tests use; every other function is "Fnn".
inline void name_functions() {
  for (int i = 0; i < core::kOpWords; ++i) {
    std::string n = "F" + std::to_string(i + 1);
    core::setfield(core::OPWORD[i], 8, n.c_str());
  }
  const struct {
    int fn;
    const char* name;
  } named[] = {{1, "ABS"}, {7, "AVG"}, {8, "MAX"}, {24, "INT"}, {25, "ROUND"}, {26, "REAL"},
               {27, "STR"}, {31, "LEN"}, {33, "MID"}, {36, "TRIM"}, {52, "TIMEOF"},
               {57, "FVAMT"}, {68, "IFEQ"}, {69, "IFLT"}};
  for (const auto& n : named) core::setfield(core::OPWORD[n.fn - 1], 8, n.name);
  core::OPWORD_COUNT = core::kOpWords;
}

inline void name_types() {
  const char* t[8] = {"INTEGER", "REAL", "TEXT", "DATE", "TIME", "CURRENCY", "DOUBLE", "VARTEXT"};
  for (int i = 0; i < 8; ++i) core::setfield(core::TYPNAM[i], 8, t[i]);
}

// Text of message slot i (empty when unset).
inline std::string slot(int i) {
  const ui::MsgSlot& s = ui::MSGCTL.slot[i];
  if (s.offset < 0) return "";
  return std::string(ui::MSGCTL.pool + s.offset, static_cast<size_t>(s.len));
}

// Collation weights that fold lower case to upper case.
inline void plain_weights() {
  for (int c = 0; c < 256; ++c)
    core::CHRTAB[2 + c] = static_cast<uint8_t>((c >= 'a' && c <= 'z') ? c - 32 : c);
}

// One column of the test catalog.
struct Col {
  const char* name;
  int type;
  int length;
  int pos;
};

// Table 1 "ITEMS": a column of every type; a row takes 29 words.
inline constexpr Col kItems[] = {
    {"NAME", 3, 10, 1},  {"PRICE", 2, 1, 6},  {"TAX", 2, 1, 8},   {"QTY", 1, 1, 10},
    {"DAY", 4, 1, 12},   {"HOUR", 5, 1, 14},  {"COST", 6, 1, 16}, {"BIG", 7, 1, 20},
    {"NOTE", 8, 1, 24},  {"CODE", 3, 3, 26},  {"CALC", -2, 1, 28},
};
inline constexpr int kItemsRowWords = 29;

inline void add_table(const char* name, const Col* cols, int count) {
  using storage::ATTTAB;
  using storage::RELTAB;
  const int t = ++RELTAB.count;
  core::setfield(RELTAB.name[t], 8, name);
  RELTAB.col_count[t] = static_cast<int16_t>(count);
  RELTAB.first_col[t] = static_cast<int16_t>(ATTTAB.count + 1);
  RELTAB.row_len[t] = kItemsRowWords;
  for (int i = 0; i < count; ++i) {
    const int a = ++ATTTAB.count;
    core::setfield(ATTTAB.name[a], 8, cols[i].name);
    ATTTAB.type[a] = static_cast<int16_t>(cols[i].type);
    ATTTAB.length[a] = static_cast<int16_t>(cols[i].length);
    ATTTAB.word_pos[a] = static_cast<int16_t>(cols[i].pos);
  }
}

class ExprTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The library messages give the kind names and operator descriptions;
    // the settings file the date and time pictures and currency form.
    ASSERT_TRUE(qdtest::start_session(dir_.path(), {.msglib = true, .settings = true}));
    // Messages are recorded (EXPERR) but not shown, so nothing waits.
    storage::DBSTATE.msg_switch = 0;
    name_functions();
    name_types();
    plain_weights();
    core::setfield(core::KEYWRD[99], 8, "TODAY");
    core::setfield(core::KEYWRD[100], 8, "NOW");
    core::setfield(core::KEYWRD[138], 8, "PI");
    ASSERT_EQ(expr::gvstart(), 0);
    add_table("ITEMS", kItems, static_cast<int>(std::size(kItems)));
  }
  void TearDown() override { host::set_dos(nullptr); }
  qdtest::TempDir dir_;
  // The message the last refusal gave, then cleared for the next step.
  static int message() {
    int m = expr::EXPERR;
    expr::EXPERR = 0;
    return m;
  }
};

}  // namespace exprtest
