// The terminal backend: takes the terminal over (raw input, no echo, no flow
// control, no signal keys, alternate screen), draws the screen buffer on it
// and gives it back exactly as it was.
#pragma once

#include <string>
#include <utility>

#include "host/terminal/terminfo.h"
#include "host/terminal/video.h"

namespace host {

// Takes the controlling terminal over.  Returns false (with a reason) when
// there is no terminal to take.
[[nodiscard]] bool terminal_take_over(std::string* why);
// Gives the terminal back (idempotent).
void terminal_give_back();
// Kept for completeness: the program itself does not call it.
[[nodiscard]] bool terminal_active();
// True while the terminal is smaller than 80x25 (the notice is on show):
// keys typed meanwhile are held until the screen can be seen again.
[[nodiscard]] bool terminal_too_small();
// Where key presses are read from (-1 when not active).
[[nodiscard]] int terminal_input_fd();

// Draws what changed in the screen buffer since the last call; on a
// terminal smaller than 80x25 shows a notice instead.
void terminal_present();
// Handles a pending resize or resume (redraws everything).
void terminal_service();
void terminal_beep();

// For signal handlers: give the terminal back / take it again, using only
// async-signal-safe calls.  The next terminal_service() redraws.
void terminal_restore_from_signal();
void terminal_resume_from_signal();
// Takes the terminal again only if a signal handler gave it back.
void terminal_reclaim_from_signal();

// Turns successive screen buffers into terminal output, emitting only the
// cells that changed.  Kept apart from the terminal so it can be tested.
class ScreenRenderer {
 public:
  // `bold_for_bright`: show intensity as bold (the Linux console) instead of
  // the bright colour codes 90-97.
  explicit ScreenRenderer(bool bold_for_bright = false)
      : ScreenRenderer(ansi_caps(), bold_for_bright) {}
  // Draws with the control strings of a terminal type.
  ScreenRenderer(TermCaps caps, bool bold_for_bright)
      : caps_(std::move(caps)), bold_for_bright_(bold_for_bright) {}
  // Forget what is on the terminal; the next frame draws every cell.
  void invalidate() { valid_ = false; }
  // Appends to `out` the output that turns the last frame into this one.
  void frame(const Cell* cells, int cursor_row, int cursor_col, bool cursor_visible,
             std::string& out);
  // The select-graphic-rendition sequence for a DOS attribute byte.
  std::string sgr(uint8_t attr) const;

 private:
  TermCaps caps_;
  bool bold_for_bright_;
  bool valid_ = false;
  Cell shown_[kRows * kCols];
  int sgr_attr_ = -1;
  int cursor_row_ = -1, cursor_col_ = -1;
  int cursor_visible_ = -1;
};

// The notice shown while the terminal is smaller than 80x25.
std::string too_small_notice(int term_rows, int term_cols, const TermCaps& caps = ansi_caps());

// The strings written when the terminal is taken over and given back:
// alternate screen (when the terminal has one), no automatic margins,
// attributes off, cleared, cursor hidden; and back.  A terminal without
// an alternate screen is cleared when it is given back.
std::string enter_sequence(const TermCaps& caps);
std::string leave_sequence(const TermCaps& caps);

}  // namespace host
