// The keyboard as DOS offers it: a queue of key bytes filled from the
// terminal (decoded), from standard input (headless) or by tests, the
// Ctrl-Break flag, and waits that wake up for Ctrl-Break, a resize or a
// resume.  Keys typed while the terminal is too small wait in the queue.
#include "host/terminal/keyboard.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <deque>

#include "host/terminal/keydecode.h"
#include "host/terminal/signals.h"
#include "host/terminal/terminal.h"
#include "host/terminal/video.h"

namespace host {
namespace {

// How long input must pause before an Esc is taken as the Esc key and not
// as the start of an escape sequence.
constexpr int kEscTimeoutMs = 50;

std::deque<unsigned char> g_queue;
volatile sig_atomic_t g_break = 0;
bool g_ended = false;
bool g_stdin_eof = false;
KeySource g_source = KeySource::kQueue;
KeyDecoder g_decoder;

void take_decoded(const DecodedKeys& keys) {
  for (uint8_t b : keys.bytes) g_queue.push_back(b);
  if (keys.breaks > 0) set_break();
  for (int i = 0; i < keys.suspends; ++i) raise(SIGTSTP);
}

// Handles what woke a wait: the self-pipe's events.
void service_events() {
  drain_wake();
  if (g_source == KeySource::kTerminal) terminal_service();
}

// Reads whatever input is available into the queue, waiting at most
// `timeout_ms` (-1: until something happens).  Returns after one round.
void pull_input(int timeout_ms) {
  if (g_source == KeySource::kQueue) return;
  int in_fd = g_source == KeySource::kStdin ? STDIN_FILENO : terminal_input_fd();
  if (g_source == KeySource::kStdin && g_stdin_eof) return;
  if (in_fd < 0) {
    g_stdin_eof = true;
    return;
  }
  bool esc_wait = g_source == KeySource::kTerminal && g_decoder.needs_timeout();
  if (esc_wait && (timeout_ms < 0 || timeout_ms > kEscTimeoutMs)) timeout_ms = kEscTimeoutMs;

  pollfd fds[2] = {{in_fd, POLLIN, 0}, {wake_fd(), POLLIN, 0}};
  int nfds = wake_fd() >= 0 ? 2 : 1;
  int r = poll(fds, nfds, timeout_ms);
  if (r < 0) {
    if (errno == EINTR) service_events();
    return;
  }
  if (nfds == 2 && (fds[1].revents & POLLIN)) service_events();
  if (r == 0) {
    if (esc_wait) {
      DecodedKeys keys;
      g_decoder.decode(true, keys);
      take_decoded(keys);
    }
    return;
  }
  if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
    unsigned char buf[256];
    ssize_t n = read(in_fd, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) {
      // End of input (headless) or the terminal went away.
      g_stdin_eof = true;
      return;
    }
    if (g_source == KeySource::kStdin) {
      g_queue.insert(g_queue.end(), buf, buf + n);
    } else {
      g_decoder.feed(buf, static_cast<size_t>(n));
      DecodedKeys keys;
      g_decoder.decode(false, keys);
      take_decoded(keys);
    }
  }
}

// Presents the screen to the terminal without writing a screen-log
// snapshot (polls are not waits).
void flush_terminal() {
  if (g_source == KeySource::kTerminal) terminal_present();
}

}  // namespace

bool kb_hit() {
  flush_terminal();
  if (g_queue.empty()) pull_input(0);
  return g_break || !g_queue.empty();
}

int kb_read() {
  present();
  for (;;) {
    if (g_break) return kKeyBreak;
    if (!g_queue.empty()) {
      // Keys typed while the terminal is too small are held: nothing may
      // act on them behind the notice.
      if (g_source == KeySource::kTerminal && terminal_too_small()) {
        terminal_present();
        pull_input(-1);
        continue;
      }
      int b = g_queue.front();
      g_queue.pop_front();
      return b;
    }
    if (g_ended || g_source == KeySource::kQueue || g_stdin_eof) {
      g_ended = true;
      return kKeyEnd;
    }
    pull_input(-1);
  }
}

int kb_peek() {
  if (g_queue.empty()) pull_input(0);
  return g_queue.empty() ? -1 : g_queue.front();
}

bool break_flag() { return g_break != 0; }

void set_break() {
  g_break = 1;
  wake();
}

void clear_break() { g_break = 0; }

bool input_ended() { return g_ended; }

void kb_push(const unsigned char* bytes, int count) {
  if (!bytes || count <= 0) return;
  g_queue.insert(g_queue.begin(), bytes, bytes + count);
}

void kb_ctrl_z_as_key(bool on) { g_decoder.set_ctrl_z_key(on); }

void reset_keyboard() {
  g_queue.clear();
  g_break = 0;
  g_ended = false;
  g_decoder.reset();
}

void set_key_source(KeySource source) {
  g_source = source;
  g_stdin_eof = false;
  g_decoder.reset();
}

KeySource key_source() { return g_source; }

}  // namespace host
