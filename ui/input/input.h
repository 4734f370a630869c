// Keyboard input: the raw reader (playback, recording, Ctrl-Break), the key
// reader (macro replay, translation, rejection) and the field editor.
#pragma once

#include <string>

#include <cstdint>

namespace ui {

// Key role codes as the program compares them.
struct KeyCod {
  int16_t up = 1, down = 2, left = 3, right = 4, shift_tab = 5;
  int16_t tab = 9, del = 0x7F, ins = 0x100, ctrl_left = 0x101, ctrl_right = 0x102;
  int16_t f[11] = {0, 0x103, 0x104, 0x105, 0x106, 0x107, 0x108, 0x109, 0x10A, 0x10B, 0x10C};
  int16_t backspace = 8, space = 32, enter = 13, esc = 27;
  int16_t home = 0x110, end = 0x111, pgup = 0x10E, pgdn = 0x10F;
  int16_t spare[2] = {0, 0};
  int16_t ctrl_x = 24, ctrl_g = 7;
  int16_t shift_f[11] = {0, 0x112, 0x113, 0x114, 0x115, 0x116, 0x117, 0x118, 0x119, 0x11A, 0x11B};
};
extern KeyCod KEYCOD;

inline constexpr int kHelpKey = 0x10C;  // F10

int keyget();
int cnspin();
// Acts on a non-character result of host::kb_read() (host::kKeyBreak or
// host::kKeyEnd): closes a recording file and aborts to the main menu.
[[noreturn]] void keybrk(int code);
int spchin();
// Edits a field at the cursor.  `len` in: current length (negative =
// continue after the text); out: final length.  key out: 0 for Enter.
// `no_record`: keystrokes typed here are not written to a recording file
// (password fields).  `squeeze` 1 removes the blanks of the text on
// leaving; kReplaceName makes a printable first key typed at position 1
// replace the whole text (a name field just entered is typed over as a
// whole, so no tail of a longer name stays behind).
inline constexpr int kReplaceName = 2;
void readxx(char* buf, int fieldlen, int& len, int& key, uint8_t attr, int squeeze,
            bool no_record = false);

// Replay state of macros inside spchin.
struct Replay {
  int16_t on = 0, paused = 0, left = 0, next = 0;
};
extern Replay REPLAY;
// True while keystrokes must not be recorded (inside a password field).
extern bool KBD_NO_RECORD;

// A masked field (a password) and keystroke files.  While one is read
// during playback, playback waits: the keys are typed ones and do not end
// it, and a notice on the message line says what it waits for.  ended()
// is called once the field ended with a key (outside the editor's own
// no-record scope): a recording then gets the pause mark and that key
// (never a character typed in the field), and playback skips the mark and
// key the recording holds there.
class MaskedField {
 public:
  MaskedField();
  ~MaskedField();
  void ended();
  MaskedField(const MaskedField&) = delete;
  MaskedField& operator=(const MaskedField&) = delete;

 private:
  bool held_ = false;
  bool ended_ = false;
  int row_ = 0;  // the row the waiting notice is on (0: none)
  uint8_t saved_[4000];
};

// What Ctrl-X gives back: the text a field held when its editing began.
// Callers re-enter readxx (length negative) after a key the field does not
// take (F10, a refused key); such a call on the same field carries on the
// same editing, so its undo text stays the one taken at the start.
struct FieldUndo {
  const char* buf = nullptr;  // the field last edited, by place
  int row = 0, col = 0, fieldlen = 0;
  std::string text;           // its text when editing began
  int last = 0;               // and that text's length
};
extern FieldUndo FIELD_UNDO;

void reset_keyboard();

}  // namespace ui
