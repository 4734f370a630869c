// expopn, expclo: obtaining, growing and releasing the block of the
// in-memory expression store.
#include "core/dbstat.h"
#include "core/pool.h"
#include "expr/parse/exprmsg.h"
#include "expr/store/expwrk.h"
#include "ui/messages/message.h"

namespace expr {

namespace {
// A block number left from before an abort (when the pool was emptied) no
// longer names our block.
void forget_stale_block() {
  if (EXPCTL.block != 0 && core::blkbytes(EXPCTL.block) == 0) {
    EXPCTL.block = 0;
    EXPCTL.size = 0;
  }
}
}  // namespace

void expopn(int words, int& status) {
  status = 0;
  forget_stale_block();
  if (words < 1 || words > 32767) {
    experr(2136);
    status = -1;
    return;
  }
  if (EXPCTL.block != 0 && words <= EXPCTL.size) return;
  int block = EXPCTL.block;
  if (block == 0) {
    core::nxtblk(block, words, 1);
  } else {
    core::blkchg(block, words, 1);
  }
  if (core::DBSTAT != 0 || block == 0) {
    experr(2136);
    status = -1;
    return;
  }
  if (EXPCTL.block == 0) {
    // A new block starts an empty store.
    EXPCTL.count = 0;
    for (auto& o : EXPCTL.off) o = 0;
  }
  EXPCTL.block = static_cast<int16_t>(block);
  EXPCTL.size = static_cast<int16_t>(words);
}

void expclo() {
  forget_stale_block();
  if (EXPCTL.block != 0) core::blkclr(EXPCTL.block);
  EXPCTL = ExpCtl{};
  expclr();
}

}  // namespace expr
