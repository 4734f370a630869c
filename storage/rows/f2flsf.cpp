// f2flsf: writes back the dirty ranges of one or all row-file windows.
#include "storage/files/fctl.h"
#include "storage/rows/rowwin.h"
#include "storage/rows/rowfile.h"

namespace storage {

int f2flsf(int w, int forget) {
  int lo = w == 0 ? 1 : w, hi = w == 0 ? kWindows : w;
  if (lo < 1 || hi > kWindows) return 1;
  bool all = true;
  for (int i = lo; i <= hi; ++i) {
    if (!write_back(i)) {
      // The changes stay in the window until a write succeeds.
      all = false;
      continue;
    }
    if (forget) {
      F2CTL.start[i] = 0;
      F2CTL.length[i] = 0;
    }
  }
  return all ? 1 : 0;
}

}  // namespace storage
