// keyget: the raw key reader.  Delivers the next DOS character (0 for the
// first half of an extended key), taking it from a keystroke playback file
// while one is open, writing typed keys to a recording file while one is
// open, and turning Ctrl-Break (or the end of headless input) into the abort
// to the main menu.
#include "core/abort.h"
#include "host/terminal/keyboard.h"
#include "ui/input/input.h"
#include "ui/input/keystream.h"
#include "ui/messages/message.h"
#include "ui/screen/screen.h"

namespace ui {

void keybrk(int code) {
  if (code == host::kKeyEnd) host::set_break();
  // A playback file is finished by the abort as well, and a recording is
  // closed.
  key_stream().on_break();
  core::abrtitd();
}

namespace {

// One byte straight from DOS; break and end of input abort.
int dos_byte() {
  int k = host::kb_read();
  if (k < 0) keybrk(k);
  return k;
}

// The recording file could not be written (recording is off now): its
// message on the message line with "press a key" below, a key, and the
// screen as it was, so that no menu or field is left showing text it does
// not hold.
void recording_failed() {
  uint8_t saved[4000];
  savscr(saved);
  int row = 1, col = 1;
  getcur(row, col);
  errmsg_below(2009);  // 2010, "press a key", on the line below it
  resscr(saved);
  show25();  // recording is off now
  setcur(row, col);
}

// Reads a key straight from DOS and throws it away, both bytes of an
// extended key.
void discard_key() {
  if (dos_byte() == 0) dos_byte();
}

// The bytes of the last key the keyboard gave (one, or 0 and a scan code).
uint8_t g_raw[2] = {};
int g_raw_len = 0;
bool g_raw_open = false;  // a 0 came: its scan code follows

void note_raw(int k) {
  if (g_raw_open) {
    g_raw[1] = static_cast<uint8_t>(k);
    g_raw_len = 2;
    g_raw_open = false;
    return;
  }
  g_raw[0] = static_cast<uint8_t>(k);
  g_raw_len = 1;
  g_raw_open = k == 0;
}

constexpr int kNoticeRow = 1;
constexpr int kWaitNotice = 390;  // playback waits for the masked field

}  // namespace

MaskedField::MaskedField() {
  KeyStream& ks = key_stream();
  if (!ks.playing()) return;
  ks.hold(true);
  held_ = true;
  int row = 1, col = 1;
  getcur(row, col);
  if (row == kNoticeRow) return;  // the field itself is on the message line
  savscr(saved_);
  row_ = kNoticeRow;
  apxclr(row_, row_);
  setcur(row_, 1);
  msgshw(kWaitNotice);
  setcur(row, col);
}

void MaskedField::ended() {
  if (ended_) return;
  ended_ = true;
  KeyStream& ks = key_stream();
  if (held_) {
    held_ = false;
    if (row_ != 0) {
      int row = 1, col = 1;
      getcur(row, col);
      for (int c = 1; c <= 80; ++c) {
        const int at = (row_ - 1) * 80 + (c - 1);
        putcell(row_, c, saved_[at], saved_[2000 + at]);
      }
      setcur(row, col);
    }
    ks.hold(false);
    return;
  }
  if (!ks.recording() || KBD_NO_RECORD || g_raw_len == 0) return;
  const uint8_t bytes[3] = {'~', g_raw[0], g_raw[1]};
  for (int i = 0; i <= g_raw_len; ++i) {
    if (!ks.record(bytes[i])) {
      recording_failed();
      return;
    }
  }
}

MaskedField::~MaskedField() {
  // Left by the abort: playback has ended with it; nothing is recorded.
  if (held_) key_stream().hold(false);
}

int keyget() {
  KeyStream& ks = key_stream();
  while (ks.playing() && !host::break_flag()) {
    // Headless, standard input holds the keys that follow the playback
    // file, so they are not keys typed during it.
    if (host::key_source() != host::KeySource::kStdin && host::kb_hit()) {
      // The user typed: playback ends and the key is not used.
      ks.stop_playback();
      discard_key();
      break;
    }
    int b = ks.play_next();
    if (b == KeyStream::kEnded) break;
    if (b == KeyStream::kPause) {
      discard_key();
      continue;
    }
    return b;
  }

  for (;;) {
    int k = dos_byte();
    note_raw(k);
    if (ks.recording() && !KBD_NO_RECORD) {
      if (!ks.record(static_cast<uint8_t>(k))) {
        // The key is thrown away; for an extended key its scan code too,
        // so that it does not arrive as a character of its own.
        if (k == 0) dos_byte();
        recording_failed();
        continue;
      }
      if (k == '~') continue;  // recorded as a pause, not delivered
    }
    return k;
  }
}

}  // namespace ui
