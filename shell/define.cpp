// define: the main program.  Start-up, the main menu with its four choices,
// the resume point of an abort, and shut-down.
#include "shell/define.h"

#include <cstring>

#include "core/dbstat.h"
#include "core/doslayer.h"
#include "core/pool.h"
#include "core/text.h"
#include "expr/eval/fold.h"
#include "host/dos/dos.h"
#include "host/terminal/keyboard.h"
#include "host/session.h"
#include "host/terminal/video.h"
#include "macros/macro.h"
#include "shell/banner.h"
#include "shell/globals.h"
#include "shell/reset.h"
#include "storage/files/dbstate.h"
#include "ui/help/help.h"
#include "ui/input/input.h"
#include "ui/menus/menu.h"
#include "ui/messages/message.h"
#include "ui/screen/screen.h"

namespace shell {

namespace {

// Exactly 24 characters, the count build_main_menu copies without the terminator; at offset 27
// they stand centred in the 78-column status line.
constexpr char kDumpNotice[] = "Dump Facility Available.";

// The critical-error handler: records the details and lets the call fail.
void record_critical(const host::ExtError& e) {
  // Code holds a fixed value meaning that the handler ran, while the DOS error itself goes to
  // extended. Class, action and locus keep only their low byte.
  core::DOSERR.code = host::kErrCriticalHandled;
  core::DOSERR.extended = e.code;
  core::DOSERR.cls = static_cast<int16_t>(e.cls & 0xFF);
  core::DOSERR.action = static_cast<int16_t>(e.action & 0xFF);
  core::DOSERR.locus = static_cast<int16_t>(e.locus & 0xFF);
  core::DOSERR.flag = 1;
}

// A message centred on column 39 of a row.
void centred(int row, int number) {
  // A text of 20 characters starts at column 29. From 78 characters on the sum gives 0 or less, so
  // the start is held at column 1.
  char text[80];
  int n = ui::msgtxt(text, number, 80);
  int col = 39 - n / 2;
  if (col < 1) col = 1;
  ui::setcur(row, col);
  ui::wrtext(text, n);
}

// Message 202 is the title and 203 to 206 are the choices, loaded in the order in which main_menu
// numbers them 1 to 4.
void build_main_menu() {
  char title[80];
  int tlen = ui::msgtxt(title, 202, 80);
  ui::inmenu(title, tlen, 5, 0, 1, 2, 1);
  for (int m = 203; m <= 206; ++m) ui::ldmmsg(m);
  ui::apxclr(1, 23);
  centred(2, 200);
  centred(3, 2267);
  core::blank(ui::SCRTXT.status, 78);
  if (core::DEBUGL.level > 3) std::memcpy(ui::SCRTXT.status + 27, kDumpNotice, 24);
  ui::bld24(19);
}

// The main menu; returns when Exit is chosen.
void main_menu() {
  // The outer loop rebuilds the whole menu after each action, with choice 1 preset; the inner loop
  // asks again without rebuilding until picks returns with key 0 and a choice.
  for (;;) {
    int choice = 1;
    build_main_menu();
    int key = 0;
    for (;;) {
      ui::bottom();
      char text[80];
      ui::picks(choice, key, text);
      // Esc does not leave the program: it sets the choice to 4, Exit, and asks again, so leaving
      // takes a further selection.
      if (choice == 0 || key == ui::KEYCOD.esc) {
        choice = 4;
        ui::beep();
        continue;
      }
      if (key == ui::kHelpKey) {
        // The help code is "10" followed by the choice, so choice 2 asks for "102".
        char code[4] = {'1', '0', static_cast<char>('0' + choice), '\0'};
        ui::apxhlp(code, 0, 0, 0);
        continue;
      }
      if (key != 0) {
        ui::beep();
        continue;
      }
      break;
    }
    if (choice == 1 || choice == 2) {
      if (HOOKS.datbas != nullptr) HOOKS.datbas(choice);
      // The database name is blanked whenever choice 1 or 2 comes back, even if no hook is
      // installed.
      core::blank(storage::DBSTATE.name, 8);
    } else if (choice == 3) {
      if (HOOKS.dosfnc != nullptr) HOOKS.dosfnc();
    } else if (choice == 4) {
      return;
    }
  }
}

// Also runs after a failed or aborted start-up, when the break handler may not be installed yet,
// hence the test before restoring it.
int shut_down(int status) {
  if ((macros::MACCTL.recording & 1) != 0) macros::close_recording();
  ui::apxclr(1, 25);
  if (host::break_handler_installed()) host::restore_break_handler();
  return status;
}

// Steps 1 to 18; false when a system file is missing (go to shut-down).
bool start_up(const char* tail, int& options) {
  // The records are reset first because the steps below fill them in.
  reset_records();
  int mode = host::video_mode();
  if (mode == 2 || mode == 3) host::set_cursor_shape(6, 7);
  else if (mode == 7) host::set_cursor_shape(11, 12);
  core::DOSERR.version = host::kDosVersion;
  host::set_critical_handler(record_critical);
  int st = 0;
  ui::dfault(st);
  if (st != 0) return false;
  core::setfield(ui::HLPCTL.name, 12, "QDDEFINE.HLP");
  ui::HLPCTL.name_len = 12;
  core::setfield(ui::MSGNAM, 12, "QDDEFINE.MSG");
  ui::msgprg_load(st, 0);
  if (st != 0) return false;
  core::DEBUGL.level = 0;
  core::DEBUGL.second = 2;
  core::bfinit();
  (void)load_settings();
  expr::expset();

  char name80[80];
  core::blank(name80, 80);
  // Cleared before the command line and read_handover are processed, so define's later test of the
  // flags sees nothing left from before.
  HANDOV = HandOv{};
  options = parse_command_line(tail, name80);
  // name80 was filled with blanks, so a first character other than a blank means that the command
  // line named a macro file. A playback that cannot start does not stop start-up.
  if (name80[0] != ' ') (void)macros::start_playback(name80);

  ui::HLPCTL.count = -1;
  core::DEBUGL.level = 0;
  std::memcpy(storage::DBSTATE.proven_pw, core::keyword(53), 8);
  core::blank(storage::DBPATH.path, 80);
  storage::DBPATH.digit_pos = 0;
  storage::DBSTATE.open_flag = 0;

  read_handover();
  // With method 0 the attribute is written straight into every screen cell; the characters stay as
  // they are.
  if (core::COLORS.method == 0) {
    host::Cell* cells = host::video_memory();
    for (int i = 0; i < host::kRows * host::kCols; ++i)
      cells[i].attr = static_cast<uint8_t>(core::COLORS.attr);
  }
  ui::apxclr(1, 25);
  if (options & 1) show_banner();
  host::install_break_handler();
  return true;
}

}  // namespace

int define(const char* tail) {
  int options = 1;
  try {
    // An abort in here cannot resume at the menu, since start-up is incomplete, so the handler
    // below ends the program: 2 when input has ended, otherwise 0.
    if (!start_up(tail, options)) return shut_down(kExitSystemFile);
  } catch (const core::AbortToMainMenu&) {
    // Input ended during a start-up wait.
    return shut_down(host::input_ended() ? 2 : 0);
  }
  // The resume point: an abort from any depth comes back here.
  for (;;) {
    // The try stands inside the loop, so after an abort the next pass begins again with gvinit and
    // tests the hand-over flag anew.
    try {
      if (HOOKS.gvinit != nullptr) HOOKS.gvinit();
      // Bit 2 of the flags enters datbas with choice 2 directly, before the main menu is first
      // shown.
      if ((HANDOV.flags & 2) != 0 && HOOKS.datbas != nullptr) {
        int choice = 2;
        HOOKS.datbas(choice);
      }
      main_menu();
      return shut_down(0);
    } catch (const core::AbortToMainMenu&) {
      // Without this exit the menu would wait for input that can no longer come, and each abort
      // would lead back to it.
      if (host::input_ended()) return shut_down(2);
    }
  }
}

}  // namespace shell
