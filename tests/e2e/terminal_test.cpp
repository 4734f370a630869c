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

using qdtest::shell_quote;

TEST(Terminal, MenuKeysHelpAndExitUnderTmux) {
  ASSERT_TRUE(qdtest::tmux_available()) << "tmux is not installed (tools/deps.sh installs it)";
  qdtest::TempDir work;
  std::string cmd = "printf 'BEFORE-RUN\\n'; unset QDPATH; TERM=xterm-256color " +
                    shell_quote(QD_BINARY) + " -R; echo AFTER-RUN rc=$?; sleep 60";
  qdtest::Tmux t("sh -c " + shell_quote(cmd), work.path(), 80, 25);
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

// Polls `probe` until it gives `want` (about five seconds at most).
template <class F>
int settle(F probe, int want) {
  int got = probe();
  for (int i = 0; i < 100 && got != want; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    got = probe();
  }
  return got;
}

// Help over a text field hides the cursor and gives it back; console input
// ends on Ctrl-Z in the terminal (no suspend), and Ctrl-C during it leaves
// no partial copy.
TEST(Terminal, HelpHidesTheCursorAndConsoleInputEndsOnCtrlZ) {
  ASSERT_TRUE(qdtest::tmux_available()) << "tmux is not installed (tools/deps.sh installs it)";
  qdtest::TempDir work;
  std::string cmd = "unset QDPATH; TERM=xterm-256color " + shell_quote(QD_BINARY) +
                    " -R; echo AFTER-RUN rc=$?; sleep 60";
  qdtest::Tmux t("sh -c " + shell_quote(cmd), work.path(), 80, 25);
  ASSERT_TRUE(t.ok());
  ASSERT_TRUE(t.wait_for(e2e::msg(206))) << t.capture();
  // DOS functions, files, copy: the first field.
  t.send_keys({"3", "Enter"});
  ASSERT_TRUE(t.wait_for(e2e::msg(2221))) << t.capture();
  t.send_keys({"1", "Enter"});
  ASSERT_TRUE(t.wait_for(e2e::msg(2229))) << t.capture();
  t.send_keys({"1", "Enter"});
  ASSERT_TRUE(t.wait_for(e2e::msg(2235))) << t.capture();
  auto visible = [&t] { return t.cursor_visible(); };
  EXPECT_EQ(settle(visible, 1), 1);
  t.send_keys({"F10"});
  ASSERT_TRUE(t.wait_for("First field: the file or files to copy")) << t.capture();
  EXPECT_EQ(settle(visible, 0), 0) << "the cursor shows beside the help box";
  t.send_keys({"Escape"});
  ASSERT_TRUE(t.wait_gone("First field: the file or files to copy")) << t.capture();
  EXPECT_EQ(settle(visible, 1), 1) << "the field's cursor did not come back";

  // CON to a file, ended by Ctrl-Z.
  t.send_keys({"-l", "CON"});
  t.send_keys({"Enter"});
  t.send_keys({"-l", "TYPED.TXT"});
  t.send_keys({"Enter"});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  t.send_keys({"-l", "hello"});
  t.send_keys({"Enter"});
  t.send_keys({"C-z"});
  ASSERT_TRUE(t.wait_for("^Z")) << t.capture();
  EXPECT_EQ(qdtest::read_file(work.file("TYPED.TXT")), "hello\r\n\x1a");

  // Once more, abandoned with Ctrl-C: no partial target stays.
  t.send_keys({"Enter"});
  ASSERT_TRUE(t.wait_for(e2e::msg(2229))) << t.capture();
  t.send_keys({"1", "Enter"});
  ASSERT_TRUE(t.wait_for(e2e::msg(2235))) << t.capture();
  t.send_keys({"-l", "CON"});
  t.send_keys({"Enter"});
  t.send_keys({"-l", "PART.TXT"});
  t.send_keys({"Enter"});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  t.send_keys({"-l", "line one"});
  t.send_keys({"Enter"});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  t.send_keys({"C-c"});
  ASSERT_TRUE(t.wait_for(e2e::msg(206))) << t.capture();  // back at the main menu
  EXPECT_FALSE(qdtest::file_exists(work.file("PART.TXT")));
}

}  // namespace
