// Showing a message at the cursor (or at its \R/\C position): expand it,
// write it with its attributes, and leave the cursor at its \S position or
// after its last character.
#include "core/shared.h"
#include "host/terminal/video.h"
#include "ui/messages/message.h"
#include "ui/messages/msgctl.h"
#include "ui/screen/screen.h"

namespace ui {

void msgput() {
  const MsgCtl& m = MSGCTL;
  pause_check();
  uint8_t shape_start = 6, shape_end = 7;
  host::get_cursor_shape(&shape_start, &shape_end);
  setcur(m.start_row, m.start_col);
  curhide();
  int row = m.start_row, col = m.start_col;
  auto next_row = [&] {
    if (row < 25) {
      ++row;
    } else {
      host::scroll_up(1, 0, 0, host::kRows - 1, host::kCols - 1,
                      static_cast<uint8_t>(core::COLORS.attr));
    }
  };
  for (int i = 0; i < m.result_len; ++i) {
    uint8_t ch = static_cast<uint8_t>(m.result[i]);
    if (ch == 13) {
      if (m.wrap && col > 80) next_row();
      col = 1;
      continue;
    }
    if (ch == 10) {
      next_row();
      continue;
    }
    if (col > 80) {
      if (!m.wrap) {  // cut at column 80
        ++col;
        continue;
      }
      next_row();
      col = 1;
    }
    putcell(row, col, ch, m.attrs[i]);
    ++col;
  }
  host::set_cursor_shape(shape_start, shape_end);
  setcur(m.final_row, m.final_col);
}

void msgshw(int number) {
  const char* raw = lmsyn(number);
  if (raw == nullptr) return;
  msgexp(raw);
  msgput();
}

}  // namespace ui
