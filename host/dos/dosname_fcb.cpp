// DOS function 29h with control byte 0: parses "[d:]name[.ext]" into the
// blank-padded, upper-case fields of a file control block.  Nothing before
// the name is skipped.  The name takes at most 8 characters and the
// extension at most 3; "*" fills the rest of its field with "?" (further
// name characters of that field are passed over).  The parse stops at the
// first character that cannot be part of a name, or when a field is full,
// and returns how many characters it took, so a caller can tell a name it
// took only in part (LETTER10.DOCX, A+B.TXT).
#include <cstring>

#include "host/dos/dos.h"

namespace host {
namespace {

bool terminator(unsigned char c) {
  return c < 32 || c == ' ' || std::strchr(".\"/\\[]:|<>+=;,", c) != nullptr;
}

char up(unsigned char c) {
  return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
}

// Fills one field from text[i...]; returns the new position.
int field(const char* text, int i, char* out, int width, bool* wild) {
  int n = 0;
  while (n < width) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (terminator(c)) break;
    if (c == '*') {
      *wild = true;
      while (n < width) out[n++] = '?';
      ++i;
      // The rest of the field's characters mean nothing after "*".
      while (!terminator(static_cast<unsigned char>(text[i]))) ++i;
      break;
    }
    if (c == '?') *wild = true;
    out[n++] = up(c);
    ++i;
  }
  return i;
}

}  // namespace

int parse_fcb_name(const char* text, FcbName* out, bool* wild) {
  *out = FcbName{};
  std::memset(out->name, ' ', sizeof out->name);
  std::memset(out->ext, ' ', sizeof out->ext);
  *wild = false;
  if (!text) return 0;
  int i = 0;
  unsigned char c0 = static_cast<unsigned char>(text[0]);
  if (c0 != 0 && text[1] == ':' &&
      ((c0 >= 'A' && c0 <= 'Z') || (c0 >= 'a' && c0 <= 'z'))) {
    out->drive = static_cast<uint8_t>(up(c0) - 'A' + 1);
    i = 2;
  }
  i = field(text, i, out->name, 8, wild);
  if (text[i] == '.') i = field(text, i + 1, out->ext, 3, wild);
  return i;
}

}  // namespace host
