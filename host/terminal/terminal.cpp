// The terminal backend: raw mode, the alternate screen, drawing the screen
// buffer with only the changed cells, the too-small notice, and giving the
// terminal back on every way out (see signals.cpp for the signal paths).
#include "host/terminal/terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <memory>
#include <cstdlib>
#include <cstring>

#include "host/terminal/cp437.h"
#include "host/terminal/signals.h"

namespace host {
namespace {

int g_fd = -1;
// The terminal's control strings and what is written to take it over and
// to give it back (built before any signal handler may need them).
TermCaps g_caps;
std::string g_enter, g_leave;
bool g_active = false;
volatile sig_atomic_t g_given_back = 0;  // given back by a signal handler
termios g_saved{};
termios g_raw{};
std::unique_ptr<ScreenRenderer> g_renderer;
int g_rows = kRows, g_cols = kCols;
bool g_notice = false;   // the too-small notice is on show
bool g_clear = false;    // clear the whole terminal before the next frame

void write_all(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
}
void write_all(int fd, const std::string& s) { write_all(fd, s.data(), s.size()); }

void read_size() {
  winsize ws{};
  if (ioctl(g_fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    g_rows = ws.ws_row;
    g_cols = ws.ws_col;
  } else {
    g_rows = kRows;
    g_cols = kCols;
  }
}

// Takes in a resize or a resume noted by the signal handlers.
bool apply_events() {
  bool resized = take_resize();
  bool resumed = take_resume();
  if (!resized && !resumed) return false;
  read_size();
  g_clear = true;
  if (g_renderer) g_renderer->invalidate();
  return true;
}

void draw() {
  if (g_rows < kRows || g_cols < kCols) {
    if (!g_notice || g_clear) {
      write_all(g_fd, too_small_notice(g_rows, g_cols, g_caps));
      g_notice = true;
      g_clear = false;
      g_renderer->invalidate();
    }
    return;
  }
  std::string out;
  if (g_notice || g_clear) {
    out += g_caps.reset_attrs + g_caps.clear;
    g_renderer->invalidate();
    g_notice = g_clear = false;
  }
  int row, col;
  get_cursor(&row, &col);
  uint8_t start, end;
  get_cursor_shape(&start, &end);
  g_renderer->frame(video_memory(), row, col, (start & 0x20) == 0, out);
  write_all(g_fd, out);
}

}  // namespace

bool terminal_take_over(std::string* why) {
  if (g_active) return true;
  int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (why) *why = "there is no terminal to draw on";
    return false;
  }
  if (tcgetattr(fd, &g_saved) != 0) {
    if (why) *why = "the terminal's settings cannot be read";
    close(fd);
    return false;
  }
  g_raw = g_saved;
  // Raw bytes in: no echo, no line editing, no signal keys (Ctrl-C is
  // Ctrl-Break), no flow control (Ctrl-S reaches the program), no CR/NL
  // translation.  Output is sent exactly as written.
  g_raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                          ICRNL | IXON | IXOFF);
  g_raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  g_raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  g_raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  g_raw.c_cflag |= CS8;
  g_raw.c_cc[VMIN] = 1;
  g_raw.c_cc[VTIME] = 0;
  if (tcsetattr(fd, TCSADRAIN, &g_raw) != 0) {
    if (why) *why = "the terminal cannot be switched to raw input";
    close(fd);
    return false;
  }
  g_fd = fd;
  const char* term = std::getenv("TERM");
  g_caps = load_term_caps(term);
  g_enter = enter_sequence(g_caps);
  g_leave = leave_sequence(g_caps);
  g_renderer = std::make_unique<ScreenRenderer>(g_caps, term && std::strcmp(term, "linux") == 0);
  read_size();
  write_all(g_fd, g_enter);
  g_notice = false;
  g_clear = false;
  g_given_back = 0;
  g_active = true;
  return true;
}

void terminal_give_back() {
  if (!g_active) return;
  g_active = false;
  if (!g_given_back) {
    write_all(g_fd, g_leave.data(), g_leave.size());
    tcsetattr(g_fd, TCSADRAIN, &g_saved);
  }
  g_given_back = 0;
  close(g_fd);
  g_fd = -1;
  g_renderer.reset();
}

bool terminal_active() { return g_active; }

bool terminal_too_small() {
  if (!g_active || g_given_back) return false;
  apply_events();
  return g_rows < kRows || g_cols < kCols;
}
int terminal_input_fd() { return g_active ? g_fd : -1; }

void terminal_present() {
  if (!g_active) return;
  apply_events();
  if (g_given_back) return;  // stopped and not yet resumed
  draw();
}

void terminal_service() {
  if (!g_active) return;
  if (apply_events() && !g_given_back) draw();
}

void terminal_beep() {
  if (g_active) write_all(g_fd, g_caps.alert);
}

std::string enter_sequence(const TermCaps& caps) {
  return caps.enter_alt + caps.wrap_off + caps.reset_attrs + caps.clear + caps.hide_cursor;
}

std::string leave_sequence(const TermCaps& caps) {
  std::string s = caps.reset_attrs;
  // Without an alternate screen the program's screen would stay behind.
  if (caps.enter_alt.empty()) s += caps.clear;
  return s + caps.show_cursor + caps.wrap_on + caps.leave_alt;
}

void terminal_restore_from_signal() {
  if (!g_active || g_given_back) return;
  write_all(g_fd, g_leave.data(), g_leave.size());
  tcsetattr(g_fd, TCSADRAIN, &g_saved);
  g_given_back = 1;
}

void terminal_reclaim_from_signal() {
  if (!g_active || !g_given_back) return;
  // After a stop of our own the shell's settings are the ones to give back
  // later.
  tcgetattr(g_fd, &g_saved);
  tcsetattr(g_fd, TCSADRAIN, &g_raw);
  write_all(g_fd, g_enter.data(), g_enter.size());
  g_given_back = 0;
}

void terminal_resume_from_signal() {
  if (!g_active) return;
  if (g_given_back) return terminal_reclaim_from_signal();
  // Resumed after a stop we did not see (SIGSTOP): the shell may have
  // changed the settings, so apply ours again.
  tcsetattr(g_fd, TCSADRAIN, &g_raw);
  write_all(g_fd, g_enter.data(), g_enter.size());
}

std::string ScreenRenderer::sgr(uint8_t attr) const {
  // DOS colour numbers to ANSI ones: blue and red, cyan and brown swap.
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  std::string s = "\x1b[0";
  if (attr & 0x80) s += ";5";
  if (fg >= 8) {
    if (bold_for_bright_) s += ";1;3" + std::to_string(kAnsi[fg - 8]);
    else s += ";9" + std::to_string(kAnsi[fg - 8]);
  } else {
    s += ";3" + std::to_string(kAnsi[fg]);
  }
  s += ";4" + std::to_string(kAnsi[bg]) + "m";
  return s;
}

void ScreenRenderer::frame(const Cell* cells, int cursor_row, int cursor_col,
                           bool cursor_visible, std::string& out) {
  bool full = !valid_;
  if (full) sgr_attr_ = -1;
  bool hidden_for_drawing = false;
  int at_row = -1, at_col = -1;  // where the terminal's cursor is after our writes
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      const Cell& cell = cells[r * kCols + c];
      Cell& shown = shown_[r * kCols + c];
      if (!full && cell.ch == shown.ch && cell.attr == shown.attr) continue;
      if (!hidden_for_drawing) {
        if (cursor_visible_ != 0) out += caps_.hide_cursor;
        hidden_for_drawing = true;
      }
      if (r != at_row || c != at_col) out += caps_.go(r + 1, c + 1);
      if (cell.attr != sgr_attr_) {
        out += sgr(cell.attr);
        sgr_attr_ = cell.attr;
      }
      out += cp437_utf8(cell.ch);
      shown = cell;
      at_row = r;
      at_col = c + 1;
      if (at_col >= kCols) at_row = -1;  // no auto-wrap: place it afresh
    }
  }
  valid_ = true;
  if (hidden_for_drawing || cursor_row != cursor_row_ || cursor_col != cursor_col_) {
    out += caps_.go(cursor_row + 1, cursor_col + 1);
    cursor_row_ = cursor_row;
    cursor_col_ = cursor_col;
  }
  int visible = cursor_visible ? 1 : 0;
  if (hidden_for_drawing) {
    if (visible) out += caps_.show_cursor;
  } else if (visible != cursor_visible_) {
    out += visible ? caps_.show_cursor : caps_.hide_cursor;
  }
  cursor_visible_ = visible;
}

std::string too_small_notice(int term_rows, int term_cols, const TermCaps& caps) {
  const std::string lines[] = {
      "This terminal is too small.",
      "qddefine needs 80 columns by 25 rows;",
      "it is now " + std::to_string(term_cols) + " by " + std::to_string(term_rows) + ".",
      "Please enlarge it.",
  };
  std::string out = caps.reset_attrs + caps.clear + caps.hide_cursor;
  int row = 1;
  for (const auto& line : lines) {
    if (row > term_rows) break;
    out += caps.go(row++, 1);
    out += line.substr(0, static_cast<size_t>(term_cols > 0 ? term_cols : 0));
  }
  return out;
}

}  // namespace host
