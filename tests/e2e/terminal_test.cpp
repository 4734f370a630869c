// The real terminal path under tmux: the main menu drawn with its box
// characters, arrow and function keys decoded, and the shell's screen back
// after Exit.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "e2e_util.h"
#include "support/qdrun.h"

namespace {

std::string sq(const std::string& s) { return "'" + s + "'"; }

TEST(Terminal, MenuKeysHelpAndExitUnderTmux) {
  if (!qdtest::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  qdtest::TempDir work;
  std::string cmd = "printf 'BEFORE-RUN\\n'; unset QDPATH; TERM=xterm-256color " +
                    sq(QD_BINARY) + " -R; echo AFTER-RUN rc=$?; sleep 60";
  qdtest::Tmux t("sh -c " + sq(cmd), work.path(), 80, 25);
  ASSERT_TRUE(t.ok());

  const std::string title = e2e::msg(202);
  ASSERT_TRUE(t.wait_for(e2e::msg(206))) << t.capture();
  std::string screen = t.capture();
  EXPECT_NE(screen.find(title), std::string::npos) << screen;
  EXPECT_NE(screen.find("╔"), std::string::npos) << screen;
  EXPECT_NE(screen.find("═"), std::string::npos) << screen;
  EXPECT_NE(screen.find("╗"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("BEFORE-RUN"), std::string::npos) << "the program draws on its own screen";

  // Down moves the highlight (and the cursor) one item down.
  int first = t.cursor_row();
  t.send_keys({"Down"});
  int second = -1;
  for (int i = 0; i < 100 && second != first + 1; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    second = t.cursor_row();
  }
  EXPECT_EQ(second, first + 1);

  // F10 shows the help of item 2; any key brings the menu back.
  t.send_keys({"F10"});
  EXPECT_TRUE(t.wait_for("Lists the databases")) << t.capture();
  t.send_keys({"Enter"});
  EXPECT_TRUE(t.wait_for(title)) << t.capture();

  // Esc moves to Exit; Enter leaves, and the shell's screen is back.
  t.send_keys({"Escape"});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  t.send_keys({"Enter"});
  ASSERT_TRUE(t.wait_for("AFTER-RUN rc=0")) << t.capture();
  screen = t.capture();
  EXPECT_NE(screen.find("BEFORE-RUN"), std::string::npos) << screen;
  EXPECT_EQ(screen.find(title), std::string::npos) << screen;
}

}  // namespace
