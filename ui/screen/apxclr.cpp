// Clearing whole rows in the current attribute.
#include "core/shared.h"
#include "host/terminal/video.h"
#include "ui/screen/screen.h"

namespace ui {

void apxclr(int first, int last) {
  if (first < 1) first = 1;
  if (last > 25) last = 25;
  if (first <= last)
    host::scroll_up(0, first - 1, 0, last - 1, host::kCols - 1,
                    static_cast<uint8_t>(core::COLORS.attr));
  setcur(first > 25 ? 25 : first, 1);
}

}  // namespace ui
