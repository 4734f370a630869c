// Row-file window helpers: the window's bytes, write-back of its dirty
// range, and bringing newer bytes of other windows into a fresh read.
#include "storage/rows/rowwin.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "core/pool.h"
#include "storage/files/fctl.h"
#include "storage/rows/rowfile.h"

namespace storage {

uint8_t* window_bytes(int w) {
  // Window numbers are the engine's own (1..6), never read from a file.
  assert(w >= 1 && w <= kWindows);
  if (w < 1 || w > kWindows) return nullptr;
  if (core::BUFTAB.entry[w].first == 0 || core::blkbytes(w) < kWindowBytes) return nullptr;
  return core::blkptr(w);
}

bool write_back(int w) {
  assert(w >= 1 && w <= kWindows);
  F2Ctl& f = F2CTL;
  if (f.dirty_start[w] == 0) return true;
  uint8_t* p = window_bytes(w);
  int32_t off = f.dirty_start[w] - f.start[w];
  int n = f.dirty_length[w];
  if (p == nullptr || off < 0 || off + n > kWindowBytes) return false;
  if (writf2(f.handle, f.dirty_start[w], p + off, n) != n) return false;
  f.dirty_start[w] = 0;
  f.dirty_length[w] = 0;
  return true;
}

void copy_dirty_into(int w, int32_t a, int n) {
  assert(w >= 1 && w <= kWindows && n >= 0);
  F2Ctl& f = F2CTL;
  uint8_t* dst = window_bytes(w);
  if (dst == nullptr) return;
  for (int c = 1; c <= kWindows; ++c) {
    if (c == w || f.dirty_start[c] == 0 || f.start[c] == 0) continue;
    int32_t lo = std::max(a, f.dirty_start[c]);
    int32_t hi = std::min(a + n, f.dirty_start[c] + f.dirty_length[c]);
    uint8_t* src = window_bytes(c);
    if (lo >= hi || src == nullptr) continue;
    std::memcpy(dst + (lo - a), src + (lo - f.start[c]), static_cast<size_t>(hi - lo));
  }
}

}  // namespace storage
