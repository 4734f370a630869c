// Saving and restoring the whole screen: 2,000 characters, then 2,000
// attributes.
#include "host/terminal/video.h"
#include "ui/screen/screen.h"

namespace ui {

namespace {
constexpr int kCells = host::kRows * host::kCols;
}

void savscr(uint8_t out[4000]) {
  const host::Cell* vm = host::video_memory();
  for (int i = 0; i < kCells; ++i) {
    out[i] = vm[i].ch;
    out[kCells + i] = vm[i].attr;
  }
}

void resscr(const uint8_t in[4000]) {
  host::Cell* vm = host::video_memory();
  for (int i = 0; i < kCells; ++i) vm[i] = host::Cell{in[i], in[kCells + i]};
}

}  // namespace ui
