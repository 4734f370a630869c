// The one owner of keystroke playback and recording (the state in MACCTL)
// and of what the key readers need from the keyboard macros.  Every change
// of playback or recording state goes through KEYSTROKES.
#pragma once

#include <cstdint>

#include "ui/input/keystream.h"

namespace macros {

class Keystrokes final : public ui::KeyStream {
 public:
  bool playing() const override;
  int play_next() override;
  void stop_playback() override;
  bool recording() const override;
  bool record(uint8_t b) override;
  void on_break() override;
  void hold(bool on) override;
  bool macro_text(int scan, int& start, int& len) override;
  int macro_byte(int pos) override;
  bool shift_f(int scan) override;

  // The playback file was opened into MACCTL.fcb: playback is on.
  void begin_playback();
  // The recording file was opened into MACCTL.fcb: recording is on.
  void begin_recording();
  // Flushes and closes an open recording; returns the close status (0 when
  // none was open).
  int end_recording();

  // No file open, no half-read extended key.
  void reset();

 private:
  // The next byte of the file, read and not yet played.
  int read_byte();

  // The last byte played was the 0 that opens an extended key.
  bool after_zero_ = false;
  // Inside a masked field during playback.
  bool held_ = false;
  // A byte read back from the file that play_next gives first (-1: none).
  int pending_ = -1;
};

extern Keystrokes KEYSTROKES;

}  // namespace macros
