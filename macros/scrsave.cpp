// ScreenCopy: saving the screen into a pool block and restoring it.
#include "macros/scrsave.h"

#include "core/pool.h"
#include "ui/screen/screen.h"

namespace macros {

namespace {
constexpr int kScreenWords = 2000;  // 2,000 characters and 2,000 attributes
}

void ScreenCopy::take() {
  ui::getcur(row, col);
  block = 0;
  core::nxtblk(block, kScreenWords, 1);
  uint8_t* p = block != 0 ? core::blkptr(block) : nullptr;
  if (p == nullptr || core::blkbytes(block) < 2 * kScreenWords) {
    if (block != 0) core::blkclr(block);
    block = 0;
    return;
  }
  ui::savscr(p);
  ui::apxclr(1, 25);
}

void ScreenCopy::give_back() {
  if (block != 0) {
    if (uint8_t* p = core::blkptr(block)) ui::resscr(p);
    core::blkclr(block);
    block = 0;
  }
  ui::setcur(row, col);
}

}  // namespace macros
