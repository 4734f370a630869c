// readh: one text line from a buffered file, ended by CR, LF, CR LF, LF CR,
// the end-of-file byte 26 or the end of the file; a tab moves on to the next
// multiple of 8 columns, as the console shows it; bytes past the width are
// dropped.
#include "core/text.h"
#include "doscmd/doscmd.h"

namespace doscmd {

namespace {

constexpr int kTabStop = 8;

// Puts the byte just taken back into the buffer.
void unget(macros::Fcb& fcb) {
  if (fcb.next > 1) --fcb.next;
}

}  // namespace

void readh(macros::Fcb& fcb, char* line, int width, int& status) {
  core::blank(line, width);
  int taken = 0, stored = 0;
  for (;;) {
    uint8_t b = 0;
    int st = 0;
    macros::readb(fcb, &b, 1, st);
    if (st != 0 || b == 26) {
      if (st == 0) unget(fcb);  // the end-of-file byte ends every later line too
      status = taken == 0 ? -1 : 0;
      return;
    }
    ++taken;
    if (b == 13 || b == 10) {
      uint8_t other = b == 13 ? 10 : 13;
      uint8_t next = 0;
      macros::readb(fcb, &next, 1, st);
      if (st == 0 && next != other) unget(fcb);
      status = 0;
      return;
    }
    if (b == 9) {
      // The line is blank already: skip to the next tab stop.
      stored = (stored / kTabStop + 1) * kTabStop;
      if (stored > width) stored = width;
      continue;
    }
    if (stored < width) line[stored++] = static_cast<char>(b);
  }
}

}  // namespace doscmd
