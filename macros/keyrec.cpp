// keyrec and keypla: starting and stopping keystroke recording and
// playback from the keyboard (Shift-F7, Shift-F8); start_playback for the
// file named on the command line; close_recording for shut-down and
// Ctrl-Break.
#include "core/text.h"
#include "macros/keystrokes.h"
#include "macros/macro.h"
#include "macros/scrsave.h"
#include "storage/files/dbstate.h"
#include "ui/input/input.h"
#include "ui/messages/message.h"
#include "ui/screen/screen.h"

namespace macros {

namespace {

constexpr int kBufferSize = static_cast<int>(sizeof(MacCtl::buffer));
constexpr int kRecordMode = 2;      // write, replacing
constexpr int kRecordAccess = 0x31; // write access, others denied reading
constexpr int kPlayMode = 1;        // read an existing file
constexpr int kPlayAccess = 0x20;   // read access, others denied writing

// Asks for a file name on a cleared screen and opens it in the mode.
// Returns the open status, or -1 when no name was given.
int ask_and_open(int prompt_msg, int mode, int access, bool recording) {
  MACCTL.prompt = 1;
  ScreenCopy copy;
  copy.take();
  ui::msgshw(prompt_msg);
  char* name = storage::FSPEC.full;
  core::blank(name, static_cast<int>(sizeof storage::FSPEC.full));
  int row = 0, col = 0;
  ui::getcur(row, col);
  int fieldlen = 81 - col;
  if (fieldlen > static_cast<int>(sizeof storage::FSPEC.full))
    fieldlen = static_cast<int>(sizeof storage::FSPEC.full);
  int len = 0;
  int status = -1;
  try {
    readch(name, fieldlen, len);
    if (len > 0 && (!recording || recchk(name, len))) {
      fcbopn(name, MACCTL.fcb, MACCTL.buffer, kBufferSize, mode, access, status);
      const bool ok = recording ? (status == kBfOk || status == kBfExisted) : status == kBfOk;
      if (!ok) {
        ui::newline();
        ui::msgshw(status == 10 || status == 15 ? 2003 : 2004);
        ui::newline();
        ui::msgshw(2010);
        // Straight from DOS; both bytes of an extended key are taken.
        if (ui::cnspin() == 0) ui::cnspin();
      }
    }
  } catch (...) {
    MACCTL.prompt = 0;
    throw;
  }
  copy.give_back();
  MACCTL.prompt = 0;
  return status;
}

}  // namespace

void keyrec() {
  if (MACCTL.prompt != 0) return;
  if (KEYSTROKES.playing()) {
    // The record key came from the playback file itself.
    KEYSTROKES.stop_playback();
    return;
  }
  if (KEYSTROKES.recording()) {
    // The end of the recording could not be written: say so rather than
    // leave a file that looks complete.
    if (KEYSTROKES.end_recording() != 0) ui::errmsg(2009);
    return;
  }
  const int status = ask_and_open(2001, kRecordMode, kRecordAccess, true);
  if (status == kBfOk || status == kBfExisted) KEYSTROKES.begin_recording();
}

void keypla() {
  if (KEYSTROKES.recording() || MACCTL.prompt != 0) return;
  MACCTL.prompt = 1;
  KEYSTROKES.stop_playback();  // the play key came from that file
  const int status = ask_and_open(2002, kPlayMode, kPlayAccess, false);
  if (status == 0) KEYSTROKES.begin_playback();
}

bool start_playback(const char* name80) {
  // One control block serves both kinds of keystroke file.
  if (KEYSTROKES.recording()) return false;
  KEYSTROKES.stop_playback();
  int status = 0;
  fcbopn(name80, MACCTL.fcb, MACCTL.buffer, kBufferSize, kPlayMode, kPlayAccess, status);
  if (status != 0) return false;
  KEYSTROKES.begin_playback();
  return true;
}

void close_recording() { KEYSTROKES.end_recording(); }

}  // namespace macros
