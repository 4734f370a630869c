// Signal handlers.  SIGINT only sets the break flag; SIGWINCH and SIGCONT
// note an event for the next wait; SIGTSTP gives the terminal back before
// stopping; every other signal whose default action ends the process
// (SIGTERM, SIGHUP, the timer, limit and user signals, the fatal signals)
// gives it back and then lets the signal take its usual course.  SIGPIPE is
// ignored, and so is SIGXFSZ: a write past the file-size limit then fails
// like a write to a full disk, which every writer already handles.
// Everything done inside a handler is async-signal-safe: flag stores,
// write(), tcsetattr(), sigaction(), raise().
#include "host/terminal/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "host/terminal/keyboard.h"
#include "host/secret.h"
#include "host/terminal/terminal.h"

namespace host {
namespace {

int g_pipe[2] = {-1, -1};
volatile sig_atomic_t g_resize = 0;
volatile sig_atomic_t g_resume = 0;
bool g_installed = false;

constexpr int kFatal[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGSYS, SIGTRAP};
constexpr int kEnding[] = {SIGTERM, SIGHUP,    SIGQUIT,   SIGXCPU, SIGVTALRM, SIGPROF,
                           SIGUSR1, SIGUSR2,   SIGALRM,   SIGIO,   SIGPWR,    SIGSTKFLT};
struct sigaction g_old_fatal[sizeof kFatal / sizeof kFatal[0]];

void on_interrupt(int) {
  int saved = errno;
  set_break();
  errno = saved;
}

void on_resize(int) {
  int saved = errno;
  g_resize = 1;
  wake();
  errno = saved;
}

void on_continue(int) {
  int saved = errno;
  terminal_resume_from_signal();
  g_resume = 1;
  wake();
  errno = saved;
}

void on_stop(int) {
  int saved = errno;
  terminal_restore_from_signal();
  // Stop with the default action; execution continues here after SIGCONT.
  struct sigaction dfl {}, ours {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(SIGTSTP, &dfl, &ours);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);
  sigprocmask(SIG_BLOCK, &set, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
  // Resumed (SIGCONT has already taken the terminal again), or the stop was
  // discarded because no shell is there to resume us: then take it here.
  terminal_reclaim_from_signal();
  g_resume = 1;
  wake();
  errno = saved;
}

void on_ending(int sig) {
  secret_give_back();
  terminal_restore_from_signal();
  signal(sig, SIG_DFL);
  raise(sig);
}

void on_fatal(int sig) {
  secret_give_back();
  terminal_restore_from_signal();
  // Hand the signal to whoever had it before (the default action, or a
  // sanitizer's reporter); it is delivered when this handler returns.
  for (size_t i = 0; i < sizeof kFatal / sizeof kFatal[0]; ++i)
    if (kFatal[i] == sig) sigaction(sig, &g_old_fatal[i], nullptr);
  raise(sig);
}

void set_handler(int sig, void (*fn)(int), int flags, struct sigaction* old = nullptr) {
  struct sigaction sa {};
  sa.sa_handler = fn;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;
  sigaction(sig, &sa, old);
}

}  // namespace

void install_signal_handlers() {
  if (g_installed) return;
  g_installed = true;
  if (pipe(g_pipe) == 0) {
    for (int fd : g_pipe) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  } else {
    g_pipe[0] = g_pipe[1] = -1;
  }
  set_handler(SIGINT, on_interrupt, SA_RESTART);
  set_handler(SIGWINCH, on_resize, SA_RESTART);
  set_handler(SIGCONT, on_continue, SA_RESTART);
  set_handler(SIGTSTP, on_stop, SA_RESTART);
  for (int sig : kEnding) set_handler(sig, on_ending, 0);
  // The real-time signals end the process by default as well.
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) set_handler(sig, on_ending, 0);
  for (size_t i = 0; i < sizeof kFatal / sizeof kFatal[0]; ++i)
    set_handler(kFatal[i], on_fatal, SA_RESETHAND, &g_old_fatal[i]);
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
}

int wake_fd() { return g_pipe[0]; }

void wake() {
  if (g_pipe[1] < 0) return;
  char b = 1;
  ssize_t r = write(g_pipe[1], &b, 1);
  (void)r;  // a full pipe already wakes the reader
}

void drain_wake() {
  if (g_pipe[0] < 0) return;
  char buf[64];
  while (read(g_pipe[0], buf, sizeof buf) > 0) {
  }
}

bool take_resize() {
  if (!g_resize) return false;
  g_resize = 0;
  return true;
}

bool take_resume() {
  if (!g_resume) return false;
  g_resume = 0;
  return true;
}

}  // namespace host
