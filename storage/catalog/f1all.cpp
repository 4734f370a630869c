// f1all: reads or writes the header and both catalogs through a work block
// of the pool.
#include <initializer_list>

#include "core/dbstat.h"
#include "core/pool.h"
#include "storage/files/fctl.h"
#include "storage/catalog/catfile.h"

namespace storage {

int f1all(int mode) {
  int16_t saved = core::DBSTAT;
  core::DBSTAT = 0;
  int block = 0;
  core::nxtblk(block, kWindowWords, 1);
  if (block == 0 || core::DBSTAT != 0) return -1;
  int r = 0;
  if (mode == 0) {
    for (int s : {0, 6, 7})
      if (r == 0) r = f1read(s, core::blkptr(block), kTransferBytes);
  } else {
    r = f1writ(0, core::blkptr(block), kTransferBytes);
    // A header that gave the short settings record: the record is written
    // in full now, so the 120 bytes the new header promises are all ours.
    if (r == 0 && F1CTL.short_settings) {
      F1CTL.short_settings = 0;
      r = f1writ(2, core::blkptr(block), kTransferBytes);
      if (r != 0) F1CTL.short_settings = 1;
    }
    for (int s : {6, 7})
      if (r == 0) r = f1writ(s, core::blkptr(block), kTransferBytes);
  }
  // Released first: the pool routines set DBSTAT themselves.
  core::blkclr(block);
  if (r == 0) core::DBSTAT = saved;
  return r;
}

}  // namespace storage
