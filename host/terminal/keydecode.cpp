// Decoder of terminal key input into DOS key bytes.
//
// Understood forms (CSI = Esc [, SS3 = Esc O; m is the xterm modifier
// parameter 1 + (1 Shift, 2 Alt, 4 Ctrl, 8 Meta)):
//   xterm, VTE, tmux, screen:  SS3 P..S and CSI 1;m P..S (F1-F4), CSI 15~ 17~
//     18~ 19~ 20~ 21~ with ;m (F5-F10), CSI A-D / SS3 A-D with 1;m (arrows),
//     CSI H/F, SS3 H/F, CSI 1~ 4~ (Home, End), CSI 2~ 3~ 5~ 6~ (Ins, Del,
//     PgUp, PgDn), CSI Z (Shift-Tab), older SS3 m P forms, CSI 27;m;c~ and
//     CSI c;m u for keys with modifiers.
//   Linux console:  CSI [A .. CSI [E (F1-F5), CSI 17~ .. 21~ (F6-F10),
//     CSI 25~ .. 34~ (Shift-F1..F10 arrive as F11..F20).
//   rxvt:  CSI 11~ .. 14~ (F1-F4), CSI 7~ 8~ (Home, End), CSI a-d (Shift
//     arrows), SS3 a-d (Ctrl arrows), the suffixes $ (Shift), ^ (Ctrl) and @
//     (Ctrl-Shift) on CSI n forms.
//   F11..F20 (CSI 23~ .. 34~ skipping 27~ and 30~) are taken as Shift-F1 to
//   Shift-F10, the way terminals of the VT220 family number them; so F11 and
//   F12 of a PC keyboard work as Shift-F1 and Shift-F2.
//   Modifiers: Alt (or Meta) wins over Ctrl, Ctrl over Shift, as on a PC.
//   Ctrl- or Alt-Left/Right give Ctrl-Left/Right; Ctrl-Home, Ctrl-End,
//   Ctrl-PgUp and Ctrl-PgDn give their own scan codes; other modifiers on
//   arrows and editing keys are dropped.
//
// Plain bytes: Enter is CR (also LF), Backspace is DEL or BS (both give 8),
// Tab 9; Esc Tab together is Shift-Tab (the Linux console's back-tab);
// Ctrl-C is Ctrl-Break (no byte); Ctrl-Z suspends the program, except while
// console input is read, where it ends the input (set_ctrl_z_key); NUL is
// dropped; other control characters are passed on as they are.  UTF-8 text
// is mapped to code page 437 where the character exists, else dropped.  A
// lone Esc is told from a sequence by a pause in the input.
//
// Alternative chords, for keys a terminal may not send or may keep for
// itself (F10 opening a menu, Shift-F keys missing on the Linux console):
//   Alt-1 .. Alt-9, Alt-0        F1 .. F9, F10     (Esc and the digit
//   Alt-! Alt-@ ... Alt-)        Shift-F1 .. F10    pressed together)
//   Alt-b, Alt-f                 Ctrl-Left, Ctrl-Right
//   Ctrl-F then 1..9, 0          F1 .. F10          (no time limit)
//   Ctrl-F then ! @ # $ % ^ & * ( )   Shift-F1 .. Shift-F10
//   Ctrl-F then s, c or a, then a digit   Shift-, Ctrl- or Alt-F1..F10
//   Ctrl-F then i                Ins
// After Ctrl-F any other key ends the chord and counts as typed.
#include "host/terminal/keydecode.h"

#include <string_view>

#include "host/terminal/cp437.h"

namespace host {
namespace {

constexpr size_t kMaxSequence = 32;
constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kChordPrefix = 6;  // Ctrl-F

enum Mod { kShift = 1, kAlt = 2, kCtrl = 4, kMeta = 8 };
enum class Nav { kUp, kDown, kLeft, kRight, kHome, kEnd, kPgUp, kPgDn, kIns, kDel, kShiftTab };

constexpr std::string_view kShiftedDigits = "!@#$%^&*()";

int mods_from_param(int p) { return p >= 2 ? p - 1 : 0; }

struct Out {
  DecodedKeys& keys;
  bool ctrl_z_key = false;
  void byte(uint8_t b) { keys.bytes.push_back(b); }
  void ext(uint8_t s) {
    keys.bytes.push_back(0);
    keys.bytes.push_back(s);
  }
  void fkey(int n, int mods) {
    if (n < 1 || n > 10) return;
    uint8_t base = scan::kF1;
    if (mods & (kAlt | kMeta)) base = scan::kAltF1;
    else if (mods & kCtrl) base = scan::kCtrlF1;
    else if (mods & kShift) base = scan::kShiftF1;
    ext(static_cast<uint8_t>(base + n - 1));
  }
  void nav(Nav k, int mods) {
    bool ctrl = (mods & kCtrl) != 0;
    bool ctrl_or_alt = (mods & (kCtrl | kAlt | kMeta)) != 0;
    switch (k) {
      case Nav::kUp: ext(scan::kUp); break;
      case Nav::kDown: ext(scan::kDown); break;
      case Nav::kLeft: ext(ctrl_or_alt ? scan::kCtrlLeft : scan::kLeft); break;
      case Nav::kRight: ext(ctrl_or_alt ? scan::kCtrlRight : scan::kRight); break;
      case Nav::kHome: ext(ctrl ? scan::kCtrlHome : scan::kHome); break;
      case Nav::kEnd: ext(ctrl ? scan::kCtrlEnd : scan::kEnd); break;
      case Nav::kPgUp: ext(ctrl ? scan::kCtrlPgUp : scan::kPgUp); break;
      case Nav::kPgDn: ext(ctrl ? scan::kCtrlPgDn : scan::kPgDn); break;
      case Nav::kIns: ext(scan::kIns); break;
      case Nav::kDel: ext(scan::kDel); break;
      case Nav::kShiftTab: ext(scan::kShiftTab); break;
    }
  }
  // A single byte typed as itself.
  void plain(uint8_t c) {
    switch (c) {
      case 0: break;                      // Ctrl-Space and the like
      case 3: ++keys.breaks; break;       // Ctrl-C
      case 26:                            // Ctrl-Z
        if (ctrl_z_key) byte(26);
        else ++keys.suspends;
        break;
      case 10: case 13: byte(13); break;  // Enter
      case 8: case 127: byte(8); break;   // Backspace
      default: byte(c); break;
    }
  }
  // A key given as a Unicode code point with modifiers (CSI 27;m;c~ and
  // CSI c;m u).
  void codepoint(long cp, int mods) {
    if (cp == 9 && (mods & kShift)) return nav(Nav::kShiftTab, 0);
    if (cp < 0) return;
    if (cp < 128) {
      if (cp == 3 || cp == 26) return plain(static_cast<uint8_t>(cp));
      if ((mods & kCtrl) && cp >= '@' && cp <= 0x7E) return plain(static_cast<uint8_t>(cp & 0x1F));
      return plain(static_cast<uint8_t>(cp));
    }
    int b = cp437_from_unicode(static_cast<char32_t>(cp));
    if (b >= 0) byte(static_cast<uint8_t>(b));
  }
  // CSI n ~ (and the rxvt suffix forms): key number n.
  void tilde(int n, int mods) {
    switch (n) {
      case 1: case 7: return nav(Nav::kHome, mods);
      case 2: return nav(Nav::kIns, mods);
      case 3: return nav(Nav::kDel, mods);
      case 4: case 8: return nav(Nav::kEnd, mods);
      case 5: return nav(Nav::kPgUp, mods);
      case 6: return nav(Nav::kPgDn, mods);
      case 11: case 12: case 13: case 14: case 15: return fkey(n - 10, mods);
      case 17: case 18: case 19: case 20: case 21: return fkey(n - 11, mods);
      case 23: case 24: case 25: case 26: return fkey(n - 22, mods | kShift);
      case 28: case 29: return fkey(n - 23, mods | kShift);
      case 31: case 32: case 33: case 34: return fkey(n - 24, mods | kShift);
      default: return;  // unknown key: ignored
    }
  }
};

// The numeric parameters of a sequence ("1;5" -> {1, 5}); empty ones are 0.
std::vector<long> params_of(std::string_view s) {
  std::vector<long> v;
  long cur = 0;
  bool any = false;
  for (char ch : s) {
    if (ch >= '0' && ch <= '9') {
      if (cur < 100000) cur = cur * 10 + (ch - '0');
      any = true;
    } else if (ch == ';' || ch == ':') {
      v.push_back(cur);
      cur = 0;
      any = true;
    }
  }
  if (any) v.push_back(cur);
  return v;
}

long param(const std::vector<long>& v, size_t i, long dflt) {
  return i < v.size() && v[i] != 0 ? v[i] : dflt;
}

void csi_dispatch(Out& out, std::string_view body, uint8_t final) {
  if (!body.empty() && (body[0] == '?' || body[0] == '<' || body[0] == '>' || body[0] == '='))
    return;  // private sequences (reports, mouse): not keys
  std::vector<long> p = params_of(body);
  int mods = mods_from_param(static_cast<int>(param(p, 1, 1)));
  switch (final) {
    case '~':
      if (param(p, 0, 0) == 27)  // modifyOtherKeys: 27;m;code
        return out.codepoint(param(p, 2, -1), mods_from_param(static_cast<int>(param(p, 1, 1))));
      return out.tilde(static_cast<int>(param(p, 0, 0)), mods);
    case '$': return out.tilde(static_cast<int>(param(p, 0, 0)), kShift);
    case '^': return out.tilde(static_cast<int>(param(p, 0, 0)), kCtrl);
    case '@': return out.tilde(static_cast<int>(param(p, 0, 0)), kCtrl | kShift);
    case 'A': return out.nav(Nav::kUp, mods);
    case 'B': return out.nav(Nav::kDown, mods);
    case 'C': return out.nav(Nav::kRight, mods);
    case 'D': return out.nav(Nav::kLeft, mods);
    case 'H': return out.nav(Nav::kHome, mods);
    case 'F': return out.nav(Nav::kEnd, mods);
    case 'P': case 'Q': case 'R': case 'S': return out.fkey(final - 'P' + 1, mods);
    case 'Z': return out.nav(Nav::kShiftTab, 0);
    case 'a': return out.nav(Nav::kUp, kShift);
    case 'b': return out.nav(Nav::kDown, kShift);
    case 'c': return out.nav(Nav::kRight, kShift);
    case 'd': return out.nav(Nav::kLeft, kShift);
    case 'u':
      return out.codepoint(param(p, 0, -1), mods_from_param(static_cast<int>(param(p, 1, 1))));
    default: return;  // keypad 5, focus reports and the like
  }
}

void ss3_dispatch(Out& out, std::string_view body, uint8_t final) {
  std::vector<long> p = params_of(body);
  int mods = p.empty() ? 0 : mods_from_param(static_cast<int>(p.back()));
  switch (final) {
    case 'P': case 'Q': case 'R': case 'S': return out.fkey(final - 'P' + 1, mods);
    case 'A': return out.nav(Nav::kUp, mods);
    case 'B': return out.nav(Nav::kDown, mods);
    case 'C': return out.nav(Nav::kRight, mods);
    case 'D': return out.nav(Nav::kLeft, mods);
    case 'H': return out.nav(Nav::kHome, mods);
    case 'F': return out.nav(Nav::kEnd, mods);
    case 'a': return out.nav(Nav::kUp, kCtrl);
    case 'b': return out.nav(Nav::kDown, kCtrl);
    case 'c': return out.nav(Nav::kRight, kCtrl);
    case 'd': return out.nav(Nav::kLeft, kCtrl);
    case 'M': return out.byte(13);  // keypad Enter
    case 'X': return out.byte('=');
    default:
      if (final >= 'j' && final <= 'y') return out.byte(static_cast<uint8_t>("*+,-./0123456789"[final - 'j']));
      return;
  }
}

// Parses a CSI or SS3 sequence starting at p (p[0] = Esc).  Returns the
// bytes used, or 0 when it is not complete yet.
size_t sequence(Out& out, const unsigned char* p, size_t n) {
  bool csi = p[1] == '[';
  size_t i = 2;
  if (csi && n > 2 && p[2] == '[') {  // Linux console F1-F5: CSI [ A..E
    if (n < 4) return 0;
    if (p[3] >= 'A' && p[3] <= 'E') out.fkey(p[3] - 'A' + 1, 0);
    return 4;
  }
  for (; i < n; ++i) {
    uint8_t c = p[i];
    bool is_param = c >= 0x30 && c <= 0x3F;
    bool is_inter = c >= 0x20 && c <= 0x2F && c != '$';
    if (is_param || (csi && is_inter)) continue;
    std::string_view body(reinterpret_cast<const char*>(p + 2), i - 2);
    if ((c >= 0x40 && c <= 0x7E) || (csi && c == '$')) {
      if (csi) csi_dispatch(out, body, c);
      else ss3_dispatch(out, body, c);
      return i + 1;
    }
    // A byte that cannot belong to a sequence: drop what came before it.
    return i;
  }
  return 0;
}

size_t escape(Out& out, const unsigned char* p, size_t n, bool paused) {
  if (n < 2) {
    if (!paused) return 0;
    out.byte(27);
    return 1;
  }
  uint8_t c = p[1];
  if (c == '[' || c == 'O') {
    if (size_t used = sequence(out, p, n)) return used;
    if (!paused) return 0;
    if (n > kMaxSequence) return n;  // an endless sequence: garbage, dropped
    out.byte(27);  // Esc, then the rest as typed
    return 1;
  }
  if (c >= '1' && c <= '9') {
    out.fkey(c - '0', 0);
    return 2;
  }
  if (c == '0') {
    out.fkey(10, 0);
    return 2;
  }
  if (auto k = kShiftedDigits.find(static_cast<char>(c)); k != std::string_view::npos) {
    out.fkey(static_cast<int>(k) + 1, kShift);
    return 2;
  }
  if (c == 'b') {
    out.nav(Nav::kLeft, kCtrl);
    return 2;
  }
  if (c == 'f') {
    out.nav(Nav::kRight, kCtrl);
    return 2;
  }
  if (c == '\t') {
    // The Linux console's back-tab key sends Esc and Tab together.
    out.nav(Nav::kShiftTab, 0);
    return 2;
  }
  out.byte(27);  // Esc followed by an ordinary key
  return 1;
}

size_t chord(Out& out, const unsigned char* p, size_t n) {
  if (n < 2) return 0;  // wait for the second key, however long it takes
  uint8_t c = p[1];
  if (c >= '0' && c <= '9') {
    out.fkey(c == '0' ? 10 : c - '0', 0);
    return 2;
  }
  if (auto k = kShiftedDigits.find(static_cast<char>(c)); k != std::string_view::npos) {
    out.fkey(static_cast<int>(k) + 1, kShift);
    return 2;
  }
  if (c == 'i' || c == 'I') {
    out.nav(Nav::kIns, 0);
    return 2;
  }
  int mods = 0;
  switch (c) {
    case 's': case 'S': mods = kShift; break;
    case 'c': case 'C': mods = kCtrl; break;
    case 'a': case 'A': mods = kAlt; break;
    default: return 1;  // not a chord: the key counts as typed
  }
  if (n < 3) return 0;
  uint8_t d = p[2];
  if (d >= '0' && d <= '9') {
    out.fkey(d == '0' ? 10 : d - '0', mods);
    return 3;
  }
  return 2;
}

size_t utf8_char(Out& out, const unsigned char* p, size_t n, bool paused) {
  uint8_t c = p[0];
  size_t need;
  char32_t cp;
  if (c >= 0xC2 && c <= 0xDF) { need = 2; cp = c & 0x1F; }
  else if (c >= 0xE0 && c <= 0xEF) { need = 3; cp = c & 0x0F; }
  else if (c >= 0xF0 && c <= 0xF4) { need = 4; cp = c & 0x07; }
  else return 1;  // not a lead byte: dropped
  for (size_t i = 1; i < need; ++i) {
    if (i >= n) return paused ? 1 : 0;
    if ((p[i] & 0xC0) != 0x80) return 1;  // broken character: drop its lead
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  int b = cp437_from_unicode(cp);
  if (b >= 0) out.byte(static_cast<uint8_t>(b));
  return need;
}

}  // namespace

void KeyDecoder::feed(const unsigned char* data, size_t n) {
  queue_.append(reinterpret_cast<const char*>(data), n);
}

void KeyDecoder::decode(bool paused, DecodedKeys& keys) {
  Out out{keys, ctrl_z_key_};
  auto* p = reinterpret_cast<const unsigned char*>(queue_.data());
  size_t n = queue_.size(), pos = 0;
  while (pos < n) {
    const unsigned char* q = p + pos;
    size_t left = n - pos, used;
    if (q[0] == kEsc) used = escape(out, q, left, paused);
    else if (q[0] == kChordPrefix) used = chord(out, q, left);
    else if (q[0] >= 0x80) used = utf8_char(out, q, left, paused);
    else {
      out.plain(q[0]);
      used = 1;
    }
    if (used == 0) break;
    pos += used;
  }
  queue_.erase(0, pos);
}

bool KeyDecoder::needs_timeout() const {
  if (queue_.empty()) return false;
  auto c = static_cast<unsigned char>(queue_[0]);
  return c == kEsc || c >= 0x80;
}

DecodedKeys decode_keys(const std::string& input, bool paused) {
  KeyDecoder d;
  d.feed(input);
  DecodedKeys out;
  d.decode(paused, out);
  return out;
}

}  // namespace host
