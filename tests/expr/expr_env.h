// Test support for the expression engine: a clean program with a pool,
// type and function names, messages recorded instead of waited on, and
// readers for the message slots a refusal filled.
#pragma once

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "core/pool.h"
#include "core/text.h"
#include "expr/exprmsg.h"
#include "expr/expwrk.h"
#include "shell/globals.h"
#include "shell/reset.h"
#include "storage/dbstate.h"
#include "ui/msgctl.h"

namespace exprtest {

// The function names tests use; every other function is "Fnn".
inline void name_functions() {
  for (int i = 0; i < shell::kOpWords; ++i) {
    std::string n = "F" + std::to_string(i + 1);
    values::setfield(shell::OPWORD[i], 8, n.c_str());
  }
  const struct {
    int fn;
    const char* name;
  } named[] = {{1, "ABS"}, {7, "AVG"}, {8, "MAX"}, {24, "INT"}, {25, "ROUND"}, {26, "REAL"},
               {27, "STR"}, {31, "LEN"}, {33, "MID"}, {36, "TRIM"}, {52, "TIMEOF"},
               {57, "FVAMT"}, {68, "IFEQ"}, {69, "IFLT"}};
  for (const auto& n : named) values::setfield(shell::OPWORD[n.fn - 1], 8, n.name);
  shell::OPWORD_COUNT = shell::kOpWords;
}

inline void name_types() {
  const char* t[8] = {"INTEGER", "REAL", "TEXT", "DATE", "TIME", "CURRENCY", "DOUBLE", "VARTEXT"};
  for (int i = 0; i < 8; ++i) values::setfield(shell::TYPNAM[i], 8, t[i]);
}

// Text of message slot i (empty when unset).
inline std::string slot(int i) {
  const ui::MsgSlot& s = ui::MSGCTL.slot[i];
  if (s.offset < 0) return "";
  return std::string(ui::MSGCTL.pool + s.offset, static_cast<size_t>(s.len));
}

class ExprTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shell::reset_all();
    storage::bfinit();
    // Messages are recorded (EXPERR) but not shown, so nothing waits.
    storage::DBSTATE.msg_switch = 0;
    name_functions();
    name_types();
  }
  // The message the last refusal gave, then cleared for the next step.
  static int message() {
    int m = expr::EXPERR;
    expr::EXPERR = 0;
    return m;
  }
};

}  // namespace exprtest
