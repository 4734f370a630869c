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

#include <cstdlib>
#include <string>

#include "host/terminal/keyboard.h"
#include "host/session.h"
#include "host/terminal/terminal.h"
#include "host/terminal/video.h"

namespace {

// Gives the child the pseudo-terminal as its controlling terminal, as an
// xterm unless the test names another terminal type.
const char* g_term = "xterm";
void take_terminal(int slave) {
  setsid();
  ioctl(slave, TIOCSCTTY, 0);
  setenv("TERM", g_term, 1);
}

// Starts the session on the terminal and draws a first screen.
void start_session() {
  char arg0[] = "qddefine";
  char* argv[] = {arg0, nullptr};
  if (host::start(1, argv).exit_now) _exit(10);
  host::write_cell(0, 0, 'Q', 0x1F);
  host::present();
}

// Runs in the child: reads keys and reports them.
[[noreturn]] void child_main(int slave, int report) {
  take_terminal(slave);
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
  using Child = void (*)(int slave, int report);
  void SetUp() override { spawn(child_main); }
  void spawn(Child body) {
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
      body(slave_, fds[1]);
      _exit(20);
    }
    close(fds[1]);
    report_ = fds[0];
  }
  void TearDown() override { stop(); }
  void stop() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
    if (report_ >= 0) close(report_);
    master_ = slave_ = report_ = -1;
    screen_.clear();
    seen_ = 0;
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
  // As wait_for, for at most `ms` milliseconds.
  bool wait_for_ms(const std::string& what, int ms) {
    for (int waited = 0; waited < ms; waited += 50) {
      if (screen_.find(what, seen_) != std::string::npos) return true;
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 50) > 0) {
        char buf[4096];
        ssize_t n = read(master_, buf, sizeof buf);
        if (n <= 0) return false;
        screen_.append(buf, static_cast<size_t>(n));
      }
    }
    return screen_.find(what, seen_) != std::string::npos;
  }
  void send(const std::string& s) { ASSERT_EQ(write(master_, s.data(), s.size()), (ssize_t)s.size()); }
  void resize(int rows, int cols) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ioctl(master_, TIOCSWINSZ, &ws);
  }

  // Reads the child's report once it has exited.
  std::string report() {
    std::string r;
    char buf[512];
    for (ssize_t n; (n = read(report_, buf, sizeof buf)) > 0;) r.append(buf, static_cast<size_t>(n));
    return r;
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
  EXPECT_EQ(report(), "raw restored 0 59 19 0 115 130 27 B ");
}

// A signal that ends the program gives the terminal back first.
int g_signal = 0;
[[noreturn]] void child_signalled(int slave, int) {
  take_terminal(slave);
  int devnull = open("/dev/null", O_WRONLY);
  dup2(devnull, STDERR_FILENO);  // a sanitizer's report is not wanted here
  start_session();
  raise(g_signal);
  _exit(20);
}

bool same_settings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag;
}

TEST_F(PtySession, EndingAndFatalSignalsRestoreTheTerminal) {
  stop();
  // Every signal whose default action ends the process: termination, the
  // timer, limit and user signals, a real-time one, and the fatal ones.
  for (int sig : {SIGTERM, SIGHUP, SIGQUIT, SIGXCPU, SIGVTALRM, SIGPROF, SIGUSR1, SIGUSR2, SIGALRM, SIGIO,
                  SIGPWR, SIGSTKFLT, SIGRTMIN, SIGRTMAX, SIGABRT, SIGSEGV, SIGFPE, SIGSYS, SIGTRAP}) {
    g_signal = sig;
    spawn(child_signalled);
    termios before{};
    tcgetattr(slave_, &before);
    ASSERT_TRUE(wait_for("\x1b[0;97;44mQ")) << sig;
    EXPECT_TRUE(wait_for("\x1b[?1049l")) << "main screen not given back on signal " << sig;
    int status = 0;
    ASSERT_EQ(waitpid(pid_, &status, 0), pid_);
    pid_ = -1;
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 20) << "survived signal " << sig;
    termios after{};
    tcgetattr(slave_, &after);
    EXPECT_TRUE(same_settings(before, after)) << "settings not restored on signal " << sig;
    stop();
  }
}

// SIGXFSZ (a write past the file-size limit) is ignored: the write fails
// instead and the program goes on, the terminal still its own.
[[noreturn]] void child_file_limit(int slave, int report) {
  take_terminal(slave);
  start_session();
  raise(SIGXFSZ);
  termios now{};
  tcgetattr(slave, &now);
  bool raw = !(now.c_lflag & (ISIG | ECHO | ICANON));
  host::finish();
  ssize_t w = write(report, raw ? "alive raw" : "alive cooked", raw ? 9 : 12);
  (void)w;
  _exit(0);
}

TEST_F(PtySession, AFileSizeLimitSignalIsIgnored) {
  stop();
  spawn(child_file_limit);
  ASSERT_TRUE(wait_for("\x1b[?1049l")) << "the program did not end by itself";
  int status = 0;
  ASSERT_EQ(waitpid(pid_, &status, 0), pid_);
  pid_ = -1;
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(report(), "alive raw");
}

// A stop that no shell can resume (the child's process group is orphaned,
// so the system discards it) must not leave the terminal given back.
[[noreturn]] void child_stopped(int slave, int report) {
  take_terminal(slave);
  start_session();
  raise(SIGTSTP);
  termios now{};
  tcgetattr(slave, &now);
  bool raw = !(now.c_lflag & (ISIG | ECHO | ICANON));
  host::write_cell(0, 1, 'S', 0x1F);
  host::present();
  host::finish();
  ssize_t w = write(report, raw ? "raw" : "cooked", raw ? 3 : 6);
  (void)w;
  _exit(0);
}

TEST_F(PtySession, SuspendGivesTheTerminalBackAndTakesItAgain) {
  stop();
  spawn(child_stopped);
  ASSERT_TRUE(wait_for("\x1b[0;97;44mQ"));
  ASSERT_TRUE(wait_for("\x1b[?1049l")) << "not given back for the stop";
  ASSERT_TRUE(wait_for("\x1b[?1049h")) << "not taken again";
  ASSERT_TRUE(wait_for("S")) << "no redraw after the resume";
  int status = 0;
  ASSERT_EQ(waitpid(pid_, &status, 0), pid_);
  pid_ = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(report(), "raw");
}

// The terminal type decides the strings: the Linux console has no
// alternate screen, so none is asked for and its screen is cleared at the
// end instead; its own cursor strings are used.
[[noreturn]] void child_plain(int slave, int) {
  take_terminal(slave);
  start_session();
  host::finish();
  _exit(0);
}

TEST_F(PtySession, TheLinuxConsoleGetsItsOwnStringsAndNoAlternateScreen) {
  stop();
  g_term = "linux";
  spawn(child_plain);
  g_term = "xterm";
  ASSERT_TRUE(wait_for("\x1b[?7h")) << screen_;  // automatic margins back: the end
  int status = 0;
  ASSERT_EQ(waitpid(pid_, &status, 0), pid_);
  pid_ = -1;
  EXPECT_EQ(screen_.find("1049"), std::string::npos) << screen_;
  EXPECT_NE(screen_.find("Q"), std::string::npos);
  if (screen_.find("\x1b[?1c") == std::string::npos)
    GTEST_SKIP() << "no terminfo entry for the Linux console here";
  // Cleared after the last frame, so the shell starts on a clean screen.
  EXPECT_GT(screen_.rfind("\x1b[2J"), screen_.find("Q"));
}

// Keys typed while the terminal is too small reach the program only once
// it can be seen again.
[[noreturn]] void child_held(int slave, int report) {
  take_terminal(slave);
  start_session();
  std::string seen;
  for (;;) {
    int k = host::kb_read();
    if (k < 0 || k == 'q') break;
    seen += static_cast<char>(k);
    seen += host::terminal_too_small() ? "-small " : "-shown ";
    host::write_cell(2, 0, static_cast<uint8_t>(k), 7);
  }
  host::finish();
  ssize_t w = write(report, seen.data(), seen.size());
  (void)w;
  _exit(0);
}

TEST_F(PtySession, KeysTypedBehindTheTooSmallNoticeWaitForTheScreen) {
  stop();
  spawn(child_held);
  ASSERT_TRUE(wait_for("\x1b[0;97;44mQ"));
  resize(20, 60);
  ASSERT_TRUE(wait_for("too small")) << screen_;
  send("k");
  // Nothing comes of the key while the notice is shown.
  EXPECT_FALSE(wait_for_ms("k", 400));
  resize(25, 80);
  ASSERT_TRUE(wait_for("k")) << "the held key did not arrive";
  send("q");
  int status = 0;
  ASSERT_EQ(waitpid(pid_, &status, 0), pid_);
  pid_ = -1;
  EXPECT_EQ(report(), "k-shown ");
}

}  // namespace
