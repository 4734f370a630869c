// keyget: the raw key reader.  Delivers the next DOS character (0 for the
// first half of an extended key), taking it from a keystroke playback file
// while one is open, writing typed keys to a recording file while one is
// open, and turning Ctrl-Break (or the end of headless input) into the abort
// to the main menu.
#include "core/abort.h"
#include "host/keyboard.h"
#include "macros/macro.h"
#include "ui/keyboard.h"
#include "ui/message.h"
#include "ui/screen.h"

namespace ui {

void keybrk(int code) {
  if (code == host::kKeyEnd) host::set_break();
  // A playback file is finished by the abort as well.
  if (macros::MACCTL.playback & 1) {
    macros::fcbclo(macros::MACCTL.fcb);
    macros::MACCTL.playback = 0;
  }
  macros::close_recording();
  shell::abrtitd();
}

namespace {

// One byte straight from DOS; break and end of input abort.
int dos_byte() {
  int k = host::kb_read();
  if (k < 0) keybrk(k);
  return k;
}

// Reads a key straight from DOS and throws it away, both bytes of an
// extended key.
void discard_key() {
  if (dos_byte() == 0) dos_byte();
}

// Whether the last byte played was the 0 that opens an extended key.
bool g_after_zero = false;

void stop_playback() {
  macros::fcbclo(macros::MACCTL.fcb);
  macros::MACCTL.playback = 0;
  g_after_zero = false;
}

}  // namespace

int keyget() {
  macros::MacCtl& mc = macros::MACCTL;
  while ((mc.playback & 1) && !host::break_flag()) {
    // Headless, standard input holds the keys that follow the playback
    // file, so they are not keys typed during it.
    if (host::key_source() != host::KeySource::kStdin && host::kb_hit()) {
      // The user typed: playback ends and the key is not used.
      stop_playback();
      discard_key();
      break;
    }
    uint8_t b = 0;
    int status = 0;
    macros::readb(mc.fcb, &b, 1, status);
    if (status != 0) {
      stop_playback();
      break;
    }
    // The byte 26 that closes a recorded file ends playback instead of
    // reaching the key reader (where it would only be rejected with a
    // beep); a 26 that is the scan code after a 0 is a key like any other.
    if (b == 26 && !g_after_zero) {
      stop_playback();
      break;
    }
    if (b == '~' && !g_after_zero) {
      discard_key();
      continue;
    }
    g_after_zero = (b == 0) && !g_after_zero;
    return b;
  }

  for (;;) {
    int k = dos_byte();
    if ((mc.recording & 1) && !KBD_NO_RECORD) {
      uint8_t b = static_cast<uint8_t>(k);
      int status = 0;
      macros::writeb(mc.fcb, &b, 1, status);
      if (status != 0) {
        msgshw(2009);
        newline();
        msgshw(2010);
        mc.recording = 0;
        macros::fcbclo(mc.fcb);
        // The key is thrown away; for an extended key its scan code too,
        // so that it does not arrive as a character of its own.
        if (k == 0) dos_byte();
        continue;
      }
      if (k == '~') continue;  // recorded as a pause, not delivered
    }
    return k;
  }
}

}  // namespace ui
