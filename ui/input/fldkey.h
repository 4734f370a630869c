// The editing keys the field editors share (readxx, and readpw in mask
// mode): one key applied to the text being edited.
#pragma once

#include "ui/input/input.h"

namespace ui {

// What one key did to the text.
enum class FldAct {
  kEnter,    // Enter: editing is done
  kChanged,  // the text changed: positions from..to want drawing again
  kMoved,    // only the cursor moved
  kRefused,  // nothing to do for this key here: the caller beeps
  kLeaves,   // Left at the start or Right at the end: hand the key back
  kOther,    // not an editing key: the caller decides
};

// The text being edited: buf[0..fieldlen), last = characters up to the last
// one typed (blanks inside included), pos = cursor position (1-based).
// right_past_last: Right may step onto the position after the last
// character (the masked entry, where that is where typing goes on).
struct FldText {
  char* buf;
  int fieldlen;
  int last;
  int pos;
  bool right_past_last;
};

// Applies key k (typed characters, Del, Ins, Backspace, Left, Right,
// Ctrl-Left, Ctrl-Right, Enter); from and to are set for kChanged, an
// empty range (from > to) where nothing is to be drawn.
FldAct fldkey(FldText& t, int k, int& from, int& to);

// True for the keys that end editing and are handed back as they are.
[[nodiscard]] bool leaves_field(int k);

// Sets KBD_NO_RECORD for the life of an editor, also when it is left by the
// abort to the main menu.
class NoRecordScope {
 public:
  explicit NoRecordScope(bool on) : saved_(KBD_NO_RECORD) {
    if (on) KBD_NO_RECORD = true;
  }
  ~NoRecordScope() { KBD_NO_RECORD = saved_; }
  NoRecordScope(const NoRecordScope&) = delete;
  NoRecordScope& operator=(const NoRecordScope&) = delete;

 private:
  bool saved_;
};

}  // namespace ui
