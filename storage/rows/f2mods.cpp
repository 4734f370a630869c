// f2mods: records that bytes of a row-file window were changed in memory:
// other windows holding the same bytes get the change, and the window's one
// dirty range grows or is written back and restarted.
#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>

#include "core/dbstat.h"
#include "core/le.h"
#include "core/msgsink.h"
#include "core/pool.h"
#include "storage/files/dbstate.h"
#include "storage/files/fctl.h"
#include "storage/rows/rowstore.h"
#include "storage/rows/rowwin.h"
#include "storage/rows/rowfile.h"

namespace storage {

namespace {
bool holds_word(int w, int word) {
  int first = core::BUFTAB.entry[w].first;
  return first != 0 && word >= first && word < first + kWindowWords;
}
}  // namespace

void f2mods(int w, int word, int count) {
  F2Ctl& f = F2CTL;
  if (w < 1) {
    w = 0;
    for (int c = 1; c <= kWindows && w == 0; ++c)
      if (holds_word(c, word)) w = c;
    if (w == 0) return;
  }
  if (w > kWindows || !holds_word(w, word) || f.start[w] == 0) return;
  uint8_t* p = window_bytes(w);
  if (p == nullptr) return;
  int32_t off = 2 * (word - core::BUFTAB.entry[w].first);
  int n = count;
  if (n < 1) {
    if (off + kRowHeaderBytes > kWindowBytes) return;
    n = std::abs(static_cast<int>(row_header_at(p + off).length)) + kRowHeaderBytes;
  }
  // The change cannot reach past the window's buffer.
  if (off + n > kWindowBytes) n = static_cast<int>(kWindowBytes - off);
  int32_t a = f.start[w] + off;
  int32_t e = a + n;

  // Every other window holding any of these bytes gets them too.
  for (int c = 1; c <= kWindows; ++c) {
    if (c == w || f.start[c] == 0) continue;
    int32_t lo = std::max(a, f.start[c]);
    int32_t hi = std::min(e, f.start[c] + f.length[c]);
    uint8_t* q = window_bytes(c);
    if (lo >= hi || q == nullptr) continue;
    std::memmove(q + (lo - f.start[c]), p + (lo - f.start[w]), static_cast<size_t>(hi - lo));
  }

  int32_t ds = f.dirty_start[w];
  int32_t de = ds + f.dirty_length[w];
  if (ds == 0) {
    f.dirty_start[w] = a;
    f.dirty_length[w] = static_cast<int16_t>(n);
  } else if (a == de) {
    f.dirty_length[w] = static_cast<int16_t>(f.dirty_length[w] + n);
  } else if (a >= ds && e <= de) {
    // Inside the range already.
  } else if (write_back(w)) {
    f.dirty_start[w] = a;
    f.dirty_length[w] = static_cast<int16_t>(n);
  } else {
    // The old range could not be written: keep both changes pending as one
    // range covering them (it lies in this window's buffer).
    core::errmsg(2036);
    core::DBSTAT = core::kDbFileFailed;
    int32_t lo = std::min(ds, a), hi = std::max(de, e);
    f.dirty_start[w] = lo;
    f.dirty_length[w] = static_cast<int16_t>(hi - lo);
  }
  // write_back writes the dirty range out of this window's buffer.
  assert(f.dirty_start[w] >= f.start[w] && f.dirty_length[w] >= 0 &&
         f.dirty_start[w] - f.start[w] + f.dirty_length[w] <= kWindowBytes);
  DBSTATE.changed = 1;
}

}  // namespace storage
