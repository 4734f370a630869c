// The main program run in-process with keys pushed in advance: the main
// menu's choices reach the later subsystems' hooks, the hand-over request
// runs the definition driver first, and an abort resumes at a fresh menu.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/dbstat.h"
#include "core/pool.h"
#include "host/testing.h"
#include "host/terminal/keyboard.h"
#include "host/session.h"
#include "host/terminal/video.h"
#include "shell/define.h"
#include "shell/globals.h"
#include "shell/reset.h"
#include "storage/files/dbstate.h"
#include "support/qdrun.h"

namespace {

std::vector<std::string> g_calls;
int g_abort_in_datbas = 0;
std::string g_status_line;

std::string screen_row(int row0) {
  std::string s;
  for (int c = 0; c < host::kCols; ++c) s += static_cast<char>(host::read_cell(row0, c).ch);
  return s;
}

void fake_gvinit() {
  g_calls.push_back("gvinit");
  core::DEBUGL.level = 5;  // shows the dump notice on the status line
}
void fake_datbas(int& choice) {
  g_calls.push_back("datbas" + std::to_string(choice));
  g_status_line = screen_row(24);
  std::memcpy(storage::DBSTATE.name, "SALES   ", 8);
  if (g_abort_in_datbas > 0) {
    --g_abort_in_datbas;
    int b = 0;
    core::nxtblk(b, 10, 1);
    core::abrtitd();
  }
}
void fake_dosfnc() { g_calls.push_back("dosfnc"); }

class Define : public ::testing::Test {
 protected:
  void SetUp() override {
    shell::reset_all();
    host::start_for_tests(dir_.path());
    g_calls.clear();
    g_abort_in_datbas = 0;
    g_status_line.clear();
    shell::HOOKS.gvinit = fake_gvinit;
    shell::HOOKS.datbas = fake_datbas;
    shell::HOOKS.dosfnc = fake_dosfnc;
  }
  void TearDown() override { shell::HOOKS = shell::Hooks{}; }
  static void keys(const std::string& k) {
    host::kb_push(reinterpret_cast<const unsigned char*>(k.data()), static_cast<int>(k.size()));
  }
  qdtest::TempDir dir_;
};

TEST_F(Define, ChoicesRunTheirHooksAndComeBackToTheMenu) {
  keys("\r2\r3\r4\r");
  EXPECT_EQ(shell::define("-R"), 0);
  std::vector<std::string> want = {"gvinit", "datbas1", "datbas2", "dosfnc"};
  EXPECT_EQ(g_calls, want);
  EXPECT_EQ(std::string(storage::DBSTATE.name, 8), "        ");  // blanked after each run
  EXPECT_NE(g_status_line.find("Dump Facility Available."), std::string::npos);
  EXPECT_EQ(g_status_line.find("Dump Facility Available."), 27u);
  EXPECT_FALSE(host::break_handler_installed());
}

TEST_F(Define, AbortResumesAtAFreshMainMenu) {
  g_abort_in_datbas = 1;
  shell::HANDOV.flags = 3;  // cleared by the command line parse anyway
  keys("\r4\r");
  EXPECT_EQ(shell::define("-R"), 0);
  std::vector<std::string> want = {"gvinit", "datbas1", "gvinit"};
  EXPECT_EQ(g_calls, want);
  EXPECT_EQ(core::BUFTAB.top, 1);  // the pool was emptied
}

TEST_F(Define, HandOverRequestRunsTheDriverFirst) {
  // A hand-over file with the right magic and no records: bit 1 asks for
  // the definition of an existing database before the menu.
  std::string hdr(386, '\0');
  hdr[0] = static_cast<char>(200);
  qdtest::write_file(dir_.file("X.TMP"), hdr);
  keys("4\r");
  EXPECT_EQ(shell::define("-R -E3X.TMP"), 0);
  std::vector<std::string> want = {"gvinit", "datbas2"};
  EXPECT_EQ(g_calls, want);
}

TEST_F(Define, FailedHandOverReadSkipsTheDriver) {
  keys("4\r");
  EXPECT_EQ(shell::define("-R -E3NONE.TMP"), 0);
  std::vector<std::string> want = {"gvinit"};
  EXPECT_EQ(g_calls, want);
}

TEST_F(Define, EndOfInputShutsDownWithStatus2) {
  keys("\r");
  EXPECT_EQ(shell::define("-R"), 2);
  std::vector<std::string> want = {"gvinit", "datbas1"};  // no resume after the end
  EXPECT_EQ(g_calls, want);
  EXPECT_FALSE(host::break_handler_installed());
  // Shut-down cleared the screen.
  for (int r = 0; r < host::kRows; ++r) EXPECT_EQ(screen_row(r), std::string(80, ' ')) << r;
}

}  // namespace
