// The real terminal path under tmux: Ctrl-C typed in the terminal and SIGINT
// sent to the process both act as Ctrl-Break, abandoning a submenu or a
// text field and bringing back a fresh main menu; Home and End are decoded.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/types.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "e2e_util.h"
#include "support/qdrun.h"

namespace {

// Starts the program under tmux through a script that records its process id
// (exec keeps the id) and reports the exit status when it ends.
struct Session {
  qdtest::TempDir work;
  std::unique_ptr<qdtest::Tmux> tmux;

  Session() {
    std::string cmd =
        qdtest::tmux_program_command(work.path(), "echo $$ > " + qdtest::shell_quote(work.file("pid")) + "\n");
    tmux = std::make_unique<qdtest::Tmux>(cmd, work.path(), 80, 25);
  }
  pid_t pid() const {
    std::ifstream in(work.file("pid"));
    long p = 0;
    in >> p;
    return static_cast<pid_t>(p);
  }
  // Waits for the cursor to reach a row (0-based); true when it did.
  bool cursor_reaches(int row) {
    for (int i = 0; i < 200; ++i) {
      if (tmux->cursor_row() == row) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
};

bool main_menu_shown(qdtest::Tmux& t) {
  std::string s = t.capture();
  return s.find(e2e::msg(202)) != std::string::npos && s.find(e2e::msg(206)) != std::string::npos;
}

TEST(TmuxBreak, CtrlCOnTheDosFunctionsMenuReturnsToTheMainMenu) {
  ASSERT_TRUE(qdtest::tmux_available()) << "tmux is not installed (tools/deps.sh installs it)";
  Session s;
  qdtest::Tmux& t = *s.tmux;
  ASSERT_TRUE(t.ok());
  ASSERT_TRUE(t.wait_for(e2e::msg(206))) << t.capture();
  const int item1 = t.cursor_row();
  t.send_keys({"3", "Enter"});
  ASSERT_TRUE(t.wait_gone(e2e::msg(202))) << t.capture();
  const std::string dos_screen = t.capture();

  t.send_keys({"C-c"});
  ASSERT_TRUE(t.wait_for(e2e::msg(202))) << t.capture();
  EXPECT_TRUE(main_menu_shown(t)) << t.capture();
  // The menu is built afresh: the highlight is back on item 1.
  EXPECT_TRUE(s.cursor_reaches(item1)) << t.cursor_row();
  // Still running: Esc and Enter leave through Exit with status 0.
  t.send_keys({"Escape"});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  t.send_keys({"Enter"});
  EXPECT_TRUE(t.wait_for("AFTER-RUN rc=0")) << t.capture() << "\nDOS screen was:\n" << dos_screen;
}

TEST(TmuxBreak, CtrlCInATextFieldTwoMenusDownReturnsToTheMainMenu) {
  ASSERT_TRUE(qdtest::tmux_available()) << "tmux is not installed (tools/deps.sh installs it)";
  Session s;
  qdtest::Tmux& t = *s.tmux;
  ASSERT_TRUE(t.ok());
  ASSERT_TRUE(t.wait_for(e2e::msg(206))) << t.capture();
  // DOS functions, Files, Copy: a prompt for the file names.
  t.send_keys({"3", "Enter"});
  ASSERT_TRUE(t.wait_gone(e2e::msg(202))) << t.capture();
  t.send_keys({"1", "Enter"});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  t.send_keys({"1", "Enter"});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  t.send_keys({"ABC"});
  ASSERT_TRUE(t.wait_for("ABC")) << t.capture();
  t.send_keys({"C-c"});
  ASSERT_TRUE(t.wait_for(e2e::msg(202))) << t.capture();
  EXPECT_TRUE(main_menu_shown(t)) << t.capture();
  EXPECT_EQ(t.capture().find("ABC"), std::string::npos) << t.capture();
  t.send_keys({"4", "Enter"});
  EXPECT_TRUE(t.wait_for("AFTER-RUN rc=0")) << t.capture();
}

TEST(TmuxBreak, SigintActsAsCtrlBreakAndHomeEndAreDecoded) {
  ASSERT_TRUE(qdtest::tmux_available()) << "tmux is not installed (tools/deps.sh installs it)";
  Session s;
  qdtest::Tmux& t = *s.tmux;
  ASSERT_TRUE(t.ok());
  ASSERT_TRUE(t.wait_for(e2e::msg(206))) << t.capture();
  int item1 = t.cursor_row();
  ASSERT_GE(item1, 0);
  // End goes to the last item, Home back to the first.
  t.send_keys({"End"});
  EXPECT_TRUE(s.cursor_reaches(item1 + 3)) << t.cursor_row();
  t.send_keys({"Home"});
  EXPECT_TRUE(s.cursor_reaches(item1)) << t.cursor_row();

  t.send_keys({"3", "Enter"});
  ASSERT_TRUE(t.wait_gone(e2e::msg(202))) << t.capture();
  pid_t pid = s.pid();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, SIGINT), 0);
  ASSERT_TRUE(t.wait_for(e2e::msg(202))) << t.capture();
  EXPECT_TRUE(main_menu_shown(t));
  // The interrupt did not end the program: it exits normally afterwards.
  t.send_keys({"4", "Enter"});
  EXPECT_TRUE(t.wait_for("AFTER-RUN rc=0")) << t.capture();
}

}  // namespace
