// What the key readers ask of the keystroke files and the keyboard macros.
// Both live in a higher layer, which installs its object at start-up; until
// then there are no files and no macros.
#pragma once

#include <cstdint>

namespace ui {

class KeyStream {
 public:
  virtual ~KeyStream() = default;

  static constexpr int kEnded = -1;  // playback is over and its file closed
  static constexpr int kPause = -2;  // a pause mark: a typed key is awaited

  virtual bool playing() const { return false; }
  // The next byte of the playback file (0..255), kPause or kEnded.
  virtual int play_next() { return kEnded; }
  // Ends playback (a key was typed during it).
  virtual void stop_playback() {}

  virtual bool recording() const { return false; }
  // Writes a typed byte to the recording file.  False when the write
  // failed; the file is then closed and recording is off.
  virtual bool record(uint8_t) { return true; }

  // Ctrl-Break: playback ends and the recording is closed.
  virtual void on_break() {}

  // A masked field while playback is on: held, playback gives no byte
  // (playing() is false) and keys typed do not end it; released, the mark
  // and the key that ended the field in the recording are skipped.
  virtual void hold(bool) {}

  // The keyboard macro bound to the extended key `scan`: its 1-based
  // position in the macro pool and its length.  False when none is.
  virtual bool macro_text(int, int&, int&) { return false; }
  // The byte at 1-based macro pool position `pos`; -1 outside the pool.
  virtual int macro_byte(int) { return -1; }
  // Runs the routine bound to the key `scan` (define or list macros, record
  // or play keystrokes).  False when none is bound to it.
  virtual bool shift_f(int) { return false; }
};

// nullptr installs the default (no files, no macros).
void set_key_stream(KeyStream* stream);
KeyStream& key_stream();

}  // namespace ui
