// helper: shows one help screen: follows the screen's chain of line records
// through the help file (header line, title line, body lines, end line) and
// draws it framed in double lines.  Every record is checked against the
// file and its block before it is used.
#include <algorithm>
#include <cstring>

#include "core/blkguard.h"
#include "core/doslayer.h"
#include "core/le.h"
#include "core/pool.h"
#include "core/text.h"
#include "ui/help/help.h"
#include "ui/messages/message.h"
#include "ui/screen/screen.h"

namespace ui {

namespace {

constexpr int kBlockBytes = 1024;
constexpr int kBlockWords = kBlockBytes / 2;

struct Header {
  int row = 1, col = 1;
  bool clear = true;
  char chained[8];
};

// A number field in lo..hi, else the default.
int number(const char* s, int n, int lo, int hi, int dflt) {
  if (n < 1 || n > 4) return dflt;
  int v = 0;
  for (int i = 0; i < n; ++i) {
    if (s[i] < '0' || s[i] > '9') return dflt;
    v = v * 10 + (s[i] - '0');
  }
  return (v >= lo && v <= hi) ? v : dflt;
}

// Header line: row, column, "N" for no clearing, chained code; fields are
// separated by blanks or commas and the line ends at a control character.
Header parse_header(const char* text, int len) {
  Header h;
  std::memcpy(h.chained, "000     ", 8);
  len = std::min(len, 20);
  for (int i = 0; i < len; ++i)
    if (static_cast<uint8_t>(text[i]) < 32) {
      len = i;
      break;
    }
  int field = 0, i = 0;
  while (i < len && field < 4) {
    while (i < len && (text[i] == ' ' || text[i] == ',')) ++i;
    if (i >= len) break;
    int start = i;
    while (i < len && text[i] != ' ' && text[i] != ',') ++i;
    const char* f = text + start;
    int n = i - start;
    switch (field++) {
      case 0: h.row = number(f, n, 1, 25, 1); break;
      case 1: h.col = number(f, n, 1, 80, 1); break;
      case 2: h.clear = std::find_if(f, f + n, [](char c) { return c == 'N' || c == 'n'; }) == f + n; break;
      case 3: core::setfield(h.chained, 8, f, std::min(n, 8)); break;
    }
  }
  return h;
}

void frame_line(char left, char fill, char right) {
  char line[80];
  std::memset(line, fill, sizeof line);
  line[0] = left;
  line[79] = right;
  wrtext(line, 80);
}

}  // namespace

int helper(const char code8[8], int row, int col, int clear, char chained[8]) {
  std::memcpy(chained, "000     ", 8);
  const HlpCtl& hc = HLPCTL;
  int entry = 0;
  lochlp(code8, 8, entry);
  if (entry == 0) return 1;
  const uint8_t* pair = hc.index + 612 + ((entry - 1) % 102) * 4;
  int blk = core::get16(pair);
  int pos = core::get16(pair + 2);

  core::PoolBlock guard;  // the text block, given back on every way out
  core::nxtblk(guard.block, 1, kBlockWords);
  if (guard.block == 0 || core::blkptr(guard.block) == nullptr) {
    guard.block = 0;
    return 1;
  }
  int in_memory = 0;

  // The end line starts with the text of message 2070.
  char endmark[80];
  int endlen = msgtxt(endmark, 2070, 80);
  endlen = core::lenb(endmark, endlen);

  int shown = 0;  // records shown: header, title, body lines
  for (int rec = 0; rec < kHelpMaxRecords; ++rec) {
    // The record: block inside the file, words p..p+2 and its text inside
    // the block.
    if (blk < 1 || blk > HLPBLOCKS || pos < 1 || pos + 2 > kBlockWords) break;
    if (blk != in_memory) {
      int status = 0;
      core::rioin(hc.handle, blk, core::blkptr(guard.block), kBlockBytes, status);
      if (status != 0) return 1;  // the block goes back with the guard
      in_memory = blk;
    }
    const uint8_t* b = core::blkptr(guard.block);
    const uint8_t* p = b + (pos - 1) * 2;
    int next_blk = core::get16(p);
    int next_pos = core::get16(p + 2);
    int words = core::get16(p + 4);
    if (words < 0 || pos + 2 + words > kBlockWords) break;
    const char* text = reinterpret_cast<const char*>(p + 6);
    int len = 2 * words;
    if (endlen > 0 && len >= endlen && std::memcmp(text, endmark, endlen) == 0) break;

    if (shown == 0) {
      Header h = parse_header(text, len);
      std::memcpy(chained, h.chained, 8);
      if (row == 0 && col == 0) {
        row = h.row;
        col = h.col;
        clear = h.clear ? 1 : 0;
      }
      if (clear) apxclr(1, 25);
      setcur(std::clamp(row, 1, 25), std::clamp(col, 1, 80));
    } else if (shown == 1) {
      char line[80];
      std::memset(line, '\xCD', sizeof line);
      line[0] = '\xC9';
      line[79] = '\xBB';
      int t = core::lenb(text, std::min(len, 77));
      int start = (t / 2 == 38) ? 2 : 39 - t / 2;
      std::memcpy(line + start - 1, text, static_cast<size_t>(t));
      wrtext(line, 80);
      newline();
    } else {
      char line[80];
      std::memset(line, ' ', sizeof line);
      line[0] = '\xBA';
      line[79] = '\xBA';
      std::memcpy(line + 1, text, static_cast<size_t>(std::min(len, 77)));
      wrtext(line, 80);
      newline();
    }
    ++shown;
    blk = next_blk;
    pos = next_pos;
  }

  if (shown == 0) return 1;
  if (shown == 1) {
    // A header with no title: the frame still gets its top line.
    frame_line('\xC9', '\xCD', '\xBB');
    newline();
  }
  frame_line('\xC8', '\xCD', '\xBC');
  return 0;
}

}  // namespace ui
