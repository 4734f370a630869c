// Reads the terminal's control strings through the system's terminfo
// library.  Kept in a file of its own: term.h defines many short macros.
#include "host/terminal/terminfo.h"

#include <string>

#include "host/terminal/video.h"

// Last: these headers define macros named like ordinary words (lines,
// columns, bell, ...).
#include <curses.h>
#include <term.h>

namespace host {
namespace {

std::string ansi_cup(int row, int col) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
}

// A string capability of the loaded entry; `fallback` when it lacks it.
std::string cap(const char* name, const std::string& fallback) {
  char* s = tigetstr(const_cast<char*>(name));
  if (s == nullptr || s == reinterpret_cast<char*>(-1) || *s == '\0') return fallback;
  return s;
}

// Drops the padding marks ($<5>, $<2*/>) that terminfo strings may hold:
// they are delays for old terminals, not bytes to send.
std::string unpad(std::string s) {
  for (size_t at; (at = s.find("$<")) != std::string::npos;) {
    size_t end = s.find('>', at);
    if (end == std::string::npos) break;
    s.erase(at, end - at + 1);
  }
  return s;
}

}  // namespace

std::string TermCaps::go(int row, int col) const {
  if (row >= 1 && row <= kRows && col >= 1 && col <= kCols &&
      cup.size() == static_cast<size_t>(kRows * kCols))
    return cup[static_cast<size_t>((row - 1) * kCols + (col - 1))];
  return ansi_cup(row, col);
}

TermCaps ansi_caps() {
  TermCaps c;
  c.enter_alt = "\x1b[?1049h";
  c.leave_alt = "\x1b[?1049l";
  c.hide_cursor = "\x1b[?25l";
  c.show_cursor = "\x1b[?25h";
  c.wrap_off = "\x1b[?7l";
  c.wrap_on = "\x1b[?7h";
  c.reset_attrs = "\x1b[0m";
  c.clear = "\x1b[H\x1b[2J";
  c.alert.assign(1, '\a');  // a one-character literal here trips a false -Wrestrict
  c.cup.reserve(kRows * kCols);
  for (int r = 1; r <= kRows; ++r)
    for (int k = 1; k <= kCols; ++k) c.cup.push_back(ansi_cup(r, k));
  return c;
}

TermCaps load_term_caps(const char* term) {
  TermCaps ansi = ansi_caps();
  if (term == nullptr || *term == '\0') return ansi;
  int err = 0;
  // No output happens here; -1 keeps the library away from our terminal.
  if (setupterm(const_cast<char*>(term), -1, &err) != OK) return ansi;
  TERMINAL* loaded = cur_term;
  TermCaps c;
  c.from_database = true;
  c.enter_alt = unpad(cap("smcup", ""));
  c.leave_alt = c.enter_alt.empty() ? "" : unpad(cap("rmcup", ""));
  c.hide_cursor = unpad(cap("civis", ansi.hide_cursor));
  c.show_cursor = unpad(cap("cnorm", ansi.show_cursor));
  c.wrap_off = unpad(cap("rmam", ansi.wrap_off));
  c.wrap_on = unpad(cap("smam", ansi.wrap_on));
  c.reset_attrs = unpad(cap("sgr0", ansi.reset_attrs));
  c.clear = unpad(cap("clear", ansi.clear));
  c.alert = unpad(cap("bel", ansi.alert));
  std::string cup_cap = cap("cup", "");
  if (cup_cap.empty()) {
    c.cup = ansi.cup;
  } else {
    c.cup.reserve(kRows * kCols);
    for (int r = 0; r < kRows; ++r)
      for (int k = 0; k < kCols; ++k) {
        const char* s = tiparm(cup_cap.c_str(), r, k);
        c.cup.push_back(s != nullptr ? unpad(s) : ansi_cup(r + 1, k + 1));
      }
  }
  del_curterm(loaded);
  return c;
}

}  // namespace host
