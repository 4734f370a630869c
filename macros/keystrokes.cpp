// Keystroke playback and recording through MACCTL's control block, and the
// keyboard macros as the key readers see them.
#include "macros/keystrokes.h"

#include "host/dos/dos.h"
#include "macros/macro.h"

namespace macros {

Keystrokes KEYSTROKES;

bool Keystrokes::playing() const { return (MACCTL.playback & 1) != 0 && !held_; }

bool Keystrokes::recording() const { return (MACCTL.recording & 1) != 0; }

void Keystrokes::begin_playback() {
  MACCTL.playback = 1;
  after_zero_ = false;
  held_ = false;
  pending_ = -1;
}

void Keystrokes::stop_playback() {
  if ((MACCTL.playback & 1) != 0) (void)fcbclo(MACCTL.fcb);
  MACCTL.playback = 0;
  after_zero_ = false;
  held_ = false;
  pending_ = -1;
}

int Keystrokes::read_byte() {
  if (pending_ >= 0) {
    int b = pending_;
    pending_ = -1;
    return b;
  }
  uint8_t b = 0;
  int status = 0;
  readb(MACCTL.fcb, &b, 1, status);
  return status == 0 ? b : -1;
}

void Keystrokes::hold(bool on) {
  if ((MACCTL.playback & 1) == 0) {
    held_ = false;
    return;
  }
  held_ = on;
  if (on) return;
  // A recording puts the pause mark and then the key that ended the field
  // (one byte, or 0 and a scan code); the user typed that key.  A file
  // without them (written before masked fields were marked) loses nothing.
  int b = read_byte();
  if (b < 0) return;
  if (b != '~' || after_zero_) {
    pending_ = b;
    return;
  }
  int k = read_byte();
  if (k == 0) (void)read_byte();
}

int Keystrokes::play_next() {
  int got = read_byte();
  if (got < 0) {
    stop_playback();
    return kEnded;
  }
  const uint8_t b = static_cast<uint8_t>(got);
  // The byte 26 that closes a recorded file ends playback instead of
  // reaching the key reader (where it would only be rejected with a beep);
  // a 26 that is the scan code after a 0 is a key like any other.
  if (b == 26 && !after_zero_) {
    stop_playback();
    return kEnded;
  }
  if (b == '~' && !after_zero_) return kPause;
  if (b == 0 && !after_zero_) {
    // An extended key: its scan code is read with it, so that a file cut
    // after the 0 ends there instead of taking the user's next key as the
    // scan code.
    int scan = read_byte();
    if (scan < 0) {
      stop_playback();
      return kEnded;
    }
    pending_ = scan;
  }
  after_zero_ = (b == 0) && !after_zero_;
  return b;
}

void Keystrokes::begin_recording() {
  MACCTL.recording = 1;
  // A recording holds what was typed: readable by its owner only, like the
  // hand-over file.  A device (NUL, CON) has no permissions to narrow.
  (void)host::owner_only(MACCTL.fcb.handle);
}

bool Keystrokes::record(uint8_t b) {
  int status = 0;
  writeb(MACCTL.fcb, &b, 1, status);
  if (status == kBfOk) return true;
  MACCTL.recording = 0;
  (void)fcbclo(MACCTL.fcb);
  return false;
}

int Keystrokes::end_recording() {
  if (!recording()) return 0;
  int status = 0;
  fcbclw(MACCTL.fcb, status);
  MACCTL.recording = 0;
  return status;
}

void Keystrokes::on_break() {
  stop_playback();
  end_recording();
}

bool Keystrokes::macro_text(int scan, int& start, int& len) {
  int count = MACTAB.count;
  if (count > kMacroCount) count = kMacroCount;
  for (int k = 1; k <= count; ++k) {
    if (MACTAB.key[k] != scan) continue;
    start = MACTAB.start[k];
    len = MACTAB.len[k];
    return true;
  }
  return false;
}

int Keystrokes::macro_byte(int pos) {
  if (pos < 1 || pos > kMacroPool) return -1;
  return MACTAB.pool[pos - 1];
}

bool Keystrokes::shift_f(int scan) {
  if (scan == MACTAB.define_key) {
    macdef();
  } else if (scan == MACTAB.list_key) {
    maclst();
  } else if (scan == MACCTL.record_key) {
    keyrec();
  } else if (scan == MACCTL.play_key) {
    keypla();
  } else {
    return false;
  }
  return true;
}

void Keystrokes::reset() {
  after_zero_ = false;
  held_ = false;
  pending_ = -1;
}

}  // namespace macros
