// lochlp: finds a help code in the help file's index, comparing the code's
// own length (so "10" finds the first code that starts with "10"), and
// leaves the index block of the entry in memory.
#include "core/doslayer.h"
#include "core/text.h"
#include "ui/help/help.h"
#include "ui/messages/message.h"

namespace ui {

namespace {

bool load_block(int block) {
  HlpCtl& h = HLPCTL;
  if (h.block == block) return true;
  int status = 0;
  core::rioin(h.handle, block, h.index, 1024, status);
  if (status != 0) {
    h.block = 0;
    return false;
  }
  h.block = static_cast<int16_t>(block);
  return true;
}

}  // namespace

void lochlp(const char* code, int codelen, int& entry) {
  entry = 0;
  HlpCtl& h = HLPCTL;
  if (h.count < 0 || h.handle < 0) return;
  int n = core::lenb(code, codelen);
  // Index codes are 6 characters.
  if (n < 1 || n > 6) return;
  if (!load_block(1)) return;
  int last = h.count > 204 ? 204 : h.count;
  for (int i = 1; i <= last; ++i) {
    if (i == 103 && !load_block(2)) return;
    const uint8_t* field = h.index + ((i - 1) % 102) * 6;
    if (field[0] == 0 && field[1] == 0) return;
    if (core::streq(reinterpret_cast<const char*>(field), code, n)) {
      entry = i;
      return;
    }
  }
}

}  // namespace ui
