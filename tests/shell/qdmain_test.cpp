// The program's entry when an exception escapes it (no memory, an internal
// fault of any kind): the terminal is given back first, one line on
// standard error then says what went wrong, and the exit code is one that
// no caller takes for success or for a companion's answer.  Each run is a
// child process on a pseudo-terminal whose DOS double throws at the open of
// the character tables, which start-up reads first.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>
#include <strings.h>
#include <vector>

#include "host/dos/dos.h"
#include "host/dos/forwarddos.h"
#include "shell/define.h"

namespace {

enum class Kind { kNoMemory, kStdException, kOther };

// An exception's own text with control characters at the bounds (31 and
// 127, a line break and an escape that would reach the terminal) and the
// printable ones beside them (a blank, 32, and a tilde, 126).
const char* const kFaultText = "a fault\nover\x1b" "two\x1f" "lines\x7f" "and ~";

// Forwards every call, but the open of a file whose name holds `name`
// throws an exception of the chosen kind.
class ThrowingDos : public host::ForwardDos {
 public:
  ThrowingDos(Kind kind, const char* name) : ForwardDos(host::real_dos()), kind_(kind), name_(name) {}
  int open(const char* path, int mode) override {
    if (strcasestr(path, name_) != nullptr) {
      if (kind_ == Kind::kNoMemory) throw std::bad_alloc();
      if (kind_ == Kind::kStdException) throw std::runtime_error(kFaultText);
      throw 7;
    }
    return ForwardDos::open(path, mode);
  }

 private:
  Kind kind_;
  const char* name_;
};

struct Outcome {
  int code = -1;          // what qdmain returned
  bool restored = false;  // the terminal settings as they were before
  std::string terminal;   // all the child wrote to the terminal
};

// Runs qdmain with `args` in a child whose controlling terminal, and
// standard error, is a new pseudo-terminal of 80x25.
Outcome run_throwing(Kind kind, const std::vector<std::string>& args) {
  Outcome o;
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  int master = -1, slave = -1, report[2];
  if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0 || pipe(report) != 0) return o;
  pid_t pid = fork();
  if (pid == 0) {
    close(master);
    close(report[0]);
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    setenv("TERM", "xterm", 1);
    dup2(slave, STDERR_FILENO);
    termios before{};
    tcgetattr(slave, &before);
    ThrowingDos dos(kind, "DEFAULT.MSG");
    host::set_dos(&dos);
    std::vector<std::string> words = args;
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    // Nothing may go on into the test program's own run in this child.
    int code = -1;
    try {
      code = shell::qdmain(static_cast<int>(words.size()), argv.data());
    } catch (...) {
      _exit(3);
    }
    host::set_dos(nullptr);
    termios after{};
    tcgetattr(slave, &after);
    bool same = after.c_lflag == before.c_lflag && after.c_iflag == before.c_iflag &&
                after.c_oflag == before.c_oflag;
    std::string r = std::to_string(code) + (same ? " restored" : " kept");
    ssize_t w = write(report[1], r.data(), r.size());
    (void)w;
    _exit(0);
  }
  close(slave);
  close(report[1]);
  // Everything the child writes, until its side of the terminal closes (a
  // generous guard keeps a hung child from holding the suite).
  for (int rounds = 0; rounds < 300; ++rounds) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[4096];
    ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;
    o.terminal.append(buf, static_cast<size_t>(n));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  std::string r;
  char buf[64];
  for (ssize_t n; (n = read(report[0], buf, sizeof buf)) > 0;) r.append(buf, static_cast<size_t>(n));
  close(report[0]);
  close(master);
  size_t blank = r.find(' ');
  if (blank != std::string::npos) {
    o.code = std::atoi(r.substr(0, blank).c_str());
    o.restored = r.substr(blank + 1) == "restored";
  }
  return o;
}

TEST(Escape, AnEscapingExceptionGivesTheTerminalBackThenOneLineAndStatus70) {
  struct Case {
    Kind kind;
    const char* line;
  } cases[] = {
      {Kind::kNoMemory, "qddefine: not enough memory\r\n"},
      {Kind::kStdException, "qddefine: internal error: a fault over two lines and ~\r\n"},
      {Kind::kOther, "qddefine: internal error (an exception of no known kind)\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Outcome o = run_throwing(c.kind, {"qddefine"});
    EXPECT_EQ(o.code, shell::kExitInternal);
    EXPECT_TRUE(o.restored);
    // The alternate screen was taken and given back, and only then the line.
    size_t taken = o.terminal.find("\x1b[?1049h");
    size_t given = o.terminal.find("\x1b[?1049l");
    ASSERT_NE(taken, std::string::npos) << o.terminal;
    ASSERT_NE(given, std::string::npos) << o.terminal;
    EXPECT_LT(taken, given);
    EXPECT_EQ(o.terminal.find("qddefine:"), o.terminal.rfind("qddefine:"));  // one line
    size_t line = o.terminal.find(c.line);
    EXPECT_NE(line, std::string::npos) << o.terminal;
    EXPECT_GT(line, given);
  }
}

// A companion command meeting one has no answer to give: not 0, 1 or 2.
TEST(Escape, ACompanionMeetingAnEscapingExceptionEndsWithStatus70) {
  Outcome o = run_throwing(Kind::kNoMemory, {"qddefine", "--check", "SALES"});
  EXPECT_EQ(o.code, shell::kExitInternal);
  EXPECT_EQ(o.terminal, "qddefine: not enough memory\r\n");
}

}  // namespace
