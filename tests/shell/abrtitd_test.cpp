// abrtitd: the abort to the main menu, called directly.
#include <gtest/gtest.h>

#include "core/dbstat.h"
#include "core/pool.h"
#include "host/testing.h"
#include "host/terminal/keyboard.h"
#include "host/session.h"
#include "macros/macro.h"
#include "shell/define.h"
#include "shell/globals.h"
#include "shell/reset.h"
#include "storage/files/dbstate.h"
#include "support/qdrun.h"

namespace {

int g_dbclos_calls = 0;
bool g_break_seen_in_dbclos = true;
int g_expclo_calls = 0;

void fake_dbclos() {
  ++g_dbclos_calls;
  g_break_seen_in_dbclos = host::break_flag();
  storage::DBSTATE.open_flag = 0;
}
void fake_expclo() { ++g_expclo_calls; }

class Abort : public ::testing::Test {
 protected:
  void SetUp() override {
    shell::reset_all();
    host::start_for_tests(dir_.path());
    core::bfinit();
    g_dbclos_calls = 0;
    g_expclo_calls = 0;
    // Starts true so that the first test's EXPECT_FALSE holds only if the close hook ran and found
    // the flag cleared.
    g_break_seen_in_dbclos = true;
    shell::HOOKS.dbclos = fake_dbclos;
    shell::HOOKS.expclo = fake_expclo;
  }
  qdtest::TempDir dir_;
};

TEST_F(Abort, ClosesTheDatabaseWithTheBreakFlagAlreadyCleared) {
  host::set_break();
  storage::DBSTATE.open_flag = 1;
  shell::HANDOV.flags = 3;
  core::DEBUGL.level = 5;
  macros::MACCTL.prompt = 1;
  // Puts a block in the pool, so the checks after the abort, top back at 1 and every entry's first
  // at 0, have something to undo.
  core::blkdef(1, 100, 1);
  int b = 0;
  core::nxtblk(b, 10, 1);
  EXPECT_THROW(core::abrtitd(), core::AbortToMainMenu);
  EXPECT_EQ(g_dbclos_calls, 1);
  EXPECT_FALSE(g_break_seen_in_dbclos);
  EXPECT_FALSE(host::break_flag());
  EXPECT_EQ(g_expclo_calls, 1);
  EXPECT_EQ(shell::HANDOV.flags, 0);
  EXPECT_EQ(core::DEBUGL.level, 0);
  EXPECT_EQ(macros::MACCTL.prompt, 0);
  EXPECT_EQ(core::BUFTAB.top, 1);
  for (int k = 1; k <= core::kPoolBlocks; ++k) EXPECT_EQ(core::BUFTAB.entry[k].first, 0);
}

TEST_F(Abort, NoDatabaseOpenMeansNoClose) {
  // Nonzero on purpose: 2 & 1 is 0, so a plain nonzero test would wrongly call the close hook.
  storage::DBSTATE.open_flag = 2;  // bit 0 clear
  EXPECT_THROW(core::abrtitd(), core::AbortToMainMenu);
  EXPECT_EQ(g_dbclos_calls, 0);
  EXPECT_EQ(g_expclo_calls, 1);
}

TEST_F(Abort, MissingHooksAreSkipped) {
  shell::HOOKS = shell::Hooks{};
  // Bit 0 is set so that the abort reaches the close step with no hook installed and must still
  // throw.
  storage::DBSTATE.open_flag = 1;
  EXPECT_THROW(core::abrtitd(), core::AbortToMainMenu);
}

}  // namespace
