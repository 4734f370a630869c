// The character devices every directory holds by name: CON (the screen and
// the keyboard), PRN (collected and handed to the print spooler at close),
// AUX and NUL (writes vanish, reads end at once).
#include <string>

#include "host/dos/dos_real.h"
#include "host/terminal/keyboard.h"
#include "host/terminal/video.h"

namespace host {
namespace dosimpl {
namespace {

// Printer output kept for one handle is bounded; a program that prints more
// than this without closing gets a printer failure.
constexpr size_t kSpoolLimit = 64u * 1024u * 1024u;

// A console line typed but not yet read.
std::string g_con_pending;
// The input was ended (F6, Ctrl-Z, Ctrl-D): once the pending line has been
// read, the next read gives the end of the file.
bool g_con_ended = false;

constexpr int kScanF6 = 64;
constexpr int kCtrlD = 4;
constexpr int kCtrlZ = 26;

// Ctrl-Z is a key, not a suspend, while a console line is read.
struct CtrlZScope {
  CtrlZScope() { kb_ctrl_z_as_key(true); }
  ~CtrlZScope() { kb_ctrl_z_as_key(false); }
  CtrlZScope(const CtrlZScope&) = delete;
  CtrlZScope& operator=(const CtrlZScope&) = delete;
};

// Reads one line from the keyboard with echo, as DOS's buffered console
// input does: Backspace edits, Enter ends the line (CR LF); F6, Ctrl-Z and
// Ctrl-D end the input with the end-of-file character (echoed as ^Z).
// Other extended keys are ignored.  False when Ctrl-Break (or the end of
// headless input) cut the line off: nothing of it is kept.
bool read_console_line() {
  CtrlZScope ctrl_z;
  std::string line;
  for (;;) {
    int c = kb_read();
    if (c < 0) return false;
    if (c == 0) {
      int scan = kb_read();  // the scan code of an extended key
      if (scan != kScanF6) continue;
      c = kCtrlZ;
    }
    if (c == kCtrlD) c = kCtrlZ;
    if (c == 13) {
      line += "\r\n";
      tty_out(13);
      tty_out(10);
      break;
    }
    if (c == kCtrlZ) {
      line += static_cast<char>(kCtrlZ);
      g_con_ended = true;
      tty_out('^');
      tty_out('Z');
      tty_out(13);
      tty_out(10);
      break;
    }
    if (c == 8) {
      if (!line.empty()) {
        line.pop_back();
        tty_out(8);
        tty_out(' ');
        tty_out(8);
      }
      continue;
    }
    if (c < 32 || line.size() >= 127) continue;
    line += static_cast<char>(c);
    tty_out(static_cast<uint8_t>(c));
  }
  g_con_pending += line;
  return true;
}

}  // namespace

int device_read(Handle& h, uint8_t* buf, int count) {
  if (h.device != DevKind::Con || count == 0) return 0;
  if (g_con_pending.empty() && g_con_ended) {
    g_con_ended = false;
    return 0;
  }
  // A console read cut off by Ctrl-Break fails: the caller must not take it
  // for the end of the input (a copy would keep what it got as complete).
  if (g_con_pending.empty() && !read_console_line()) return fail(kErrReadFault);
  int n = static_cast<int>(g_con_pending.size());
  if (n > count) n = count;
  for (int i = 0; i < n; ++i) buf[i] = static_cast<uint8_t>(g_con_pending[i]);
  g_con_pending.erase(0, static_cast<size_t>(n));
  return n;
}

int device_write(Handle& h, const uint8_t* buf, int count) {
  switch (h.device) {
    case DevKind::Con:
      for (int i = 0; i < count; ++i) tty_out(buf[i]);
      return count;
    case DevKind::Prn:
      if (h.spool.size() + static_cast<size_t>(count) > kSpoolLimit)
        return fail_critical(kErrGeneralFailure, 4);
      h.spool.append(reinterpret_cast<const char*>(buf),
                     static_cast<size_t>(count));
      return count;
    default:
      return count;
  }
}

int device_close(Handle& h) {
  if (h.device != DevKind::Prn || h.spool.empty()) return 0;
  std::string text;
  text.swap(h.spool);
  return spool_print(text);
}

uint16_t device_word(DevKind k) {
  switch (k) {
    case DevKind::Con: return 0x80D3;  // console input and output, special
    case DevKind::Nul: return 0x8084;  // the null device
    case DevKind::Prn: return 0x80A0;
    case DevKind::Aux: return 0x80C0;
    default: return 0;
  }
}

}  // namespace dosimpl
}  // namespace host
