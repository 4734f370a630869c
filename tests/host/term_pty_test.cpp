// The real terminal path on a pseudo-terminal: raw mode with signal keys and
// flow control off, keys decoded through kb_read, Ctrl-C as Ctrl-Break, the
// too-small notice and the redraw after a resize, and the terminal's
// settings and main screen given back at the end.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "host/keyboard.h"
#include "host/session.h"
#include "host/video.h"

namespace {

// Runs in the child: a controlling terminal of its own, then the session.
[[noreturn]] void child_main(int slave, int report) {
  setsid();
  ioctl(slave, TIOCSCTTY, 0);
  termios before{};
  tcgetattr(slave, &before);
  char arg0[] = "qddefine";
  char* argv[] = {arg0, nullptr};
  host::StartResult r = host::start(1, argv);
  if (r.exit_now) _exit(10);
  termios raw{};
  tcgetattr(slave, &raw);
  bool raw_ok = !(raw.c_lflag & (ISIG | ECHO | ICANON)) && !(raw.c_iflag & (IXON | ICRNL));
  host::write_cell(0, 0, 'Q', 0x1F);
  std::string keys;
  for (;;) {
    int k = host::kb_read();
    if (k == host::kKeyBreak) {
      keys += "B ";
      host::clear_break();
      continue;
    }
    if (k < 0 || k == 'q') break;
    keys += std::to_string(k) + " ";
    // Tell the parent how far we got.
    if (k == 130) host::write_cell(1, 0, 'R', 7);
    if (k == 27) host::write_cell(1, 1, 'E', 7);
  }
  host::finish();
  termios after{};
  tcgetattr(slave, &after);
  bool restored = after.c_lflag == before.c_lflag && after.c_iflag == before.c_iflag &&
                  after.c_oflag == before.c_oflag;
  std::string msg = std::string(raw_ok ? "raw " : "notraw ") + (restored ? "restored " : "kept ") + keys;
  ssize_t w = write(report, msg.data(), msg.size());
  (void)w;
  _exit(0);
}

class PtySession : public ::testing::Test {
 protected:
  void SetUp() override {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &ws), 0);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_ = fork();
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      close(master_);
      close(fds[0]);
      child_main(slave_, fds[1]);
    }
    close(fds[1]);
    report_ = fds[0];
  }
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(master_);
    close(slave_);
    close(report_);
  }
  // Reads terminal output until `what` has appeared (a generous guard keeps
  // a broken build from hanging the suite).
  bool wait_for(const std::string& what) {
    for (int rounds = 0; rounds < 300; ++rounds) {
      if (screen_.find(what, seen_) != std::string::npos) {
        seen_ = screen_.find(what, seen_) + what.size();
        return true;
      }
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 100) > 0) {
        char buf[4096];
        ssize_t n = read(master_, buf, sizeof buf);
        if (n <= 0) return false;
        screen_.append(buf, static_cast<size_t>(n));
      }
    }
    return false;
  }
  void send(const std::string& s) { ASSERT_EQ(write(master_, s.data(), s.size()), (ssize_t)s.size()); }
  void resize(int rows, int cols) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ioctl(master_, TIOCSWINSZ, &ws);
  }

  int master_ = -1, slave_ = -1, report_ = -1;
  pid_t pid_ = -1;
  std::string screen_;
  size_t seen_ = 0;
};

TEST_F(PtySession, KeysResizeAndRestore) {
  ASSERT_TRUE(wait_for("\x1b[?1049h")) << "no alternate screen";
  ASSERT_TRUE(wait_for("\x1b[0;97;44mQ")) << screen_;
  resize(20, 60);
  ASSERT_TRUE(wait_for("too small")) << screen_;
  resize(25, 80);
  ASSERT_TRUE(wait_for("\x1b[0;97;44mQ")) << "no redraw after the resize";
  // F1, Ctrl-S, Ctrl-Left, e acute; then Ctrl-C and q once those are read.
  send("\x1bOP\x13\x1b[1;5D\xc3\xa9");
  ASSERT_TRUE(wait_for("R"));
  send("\x1b");  // a lone Esc: taken as Esc once input pauses
  ASSERT_TRUE(wait_for("E"));
  send("\x03");
  send("q");
  ASSERT_TRUE(wait_for("\x1b[?1049l")) << "main screen not given back";
  int status = 0;
  ASSERT_EQ(waitpid(pid_, &status, 0), pid_);
  pid_ = -1;
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  char buf[512];
  ssize_t n = read(report_, buf, sizeof buf);
  std::string report(buf, n > 0 ? static_cast<size_t>(n) : 0);
  EXPECT_EQ(report, "raw restored 0 59 19 0 115 130 27 B ");
}

}  // namespace
