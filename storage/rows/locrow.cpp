// locrow: makes the bytes of a row available in one of the six row-file
// windows, by a hit, an append that grows the window, a copy from another
// window, or a read from the file.
#include <cassert>
#include <cstring>

#include "core/dbstat.h"
#include "core/doslayer.h"
#include "core/le.h"
#include "core/msgsink.h"
#include "core/pool.h"
#include "storage/commit/dbcomt.h"
#include "storage/files/fctl.h"
#include "storage/rows/rowstore.h"
#include "storage/rows/rowwin.h"
#include "storage/rows/rowfile.h"

namespace storage {

namespace {

constexpr int kRowHeader = kRowHeaderBytes;
constexpr int kMaxRowData = 2 * kMaxRowDataWords;

int fail(int number) {
  core::errmsg(number);
  core::DBSTAT = core::kDbFileFailed;
  return 0;
}

// The word offset of address `a` in window w, which now holds it: the
// window's bytes start at or before `a`, hold at least its header and lie
// inside the window's buffer.
int held(int w, int32_t a) {
  const F2Ctl& f = F2CTL;
  assert(f.start[w] >= 1 && a >= f.start[w] && f.length[w] <= kWindowBytes);
  assert(a - f.start[w] + kRowHeader <= f.length[w]);
  return static_cast<int>((a - f.start[w]) / 2);
}

// Stored length word of the row at byte `off` of a window.
int stored_length(const uint8_t* p, int32_t off) { return row_header_at(p + off).length; }

}  // namespace

int locrow(int w, int32_t a, int n) {
  core::DBSTAT = 0;
  F2Ctl& f = F2CTL;
  if (w < 1 || w > kWindows || n < 0 || n > kWindowBytes) return fail(2036);
  // Rows start at odd addresses; anything else is a damaged link.
  if (a < 1 || (a & 1) == 0) return fail(2036);

  // 1. Hit: the header and the bytes needed are in the window already.
  if (f.start[w] != 0 && a >= f.start[w] && a + kRowHeader <= f.start[w] + f.length[w]) {
    const uint8_t* p = window_bytes(w);
    if (p != nullptr) {
      int32_t off = a - f.start[w];
      int need = n > 0 ? n : stored_length(p, off) + kRowHeader;
      if (a + need <= f.start[w] + f.length[w]) return held(w, a);
    }
  }

  core::blkchg(w, kWindowWords, 1);
  if (core::DBSTAT != 0) return fail(2047);

  // 2. Append at the end of the file: no read.
  if (a == f.end + 1 && n >= kRowHeader) {
    if (f.start[w] == 0) {
      f.start[w] = a;
      f.length[w] = static_cast<int16_t>(n);
      return held(w, a);
    }
    if (a == f.start[w] + f.length[w] && f.length[w] + n <= kWindowBytes) {
      f.length[w] = static_cast<int16_t>(f.length[w] + n);
      return held(w, a);
    }
  }

  // 3. The window is reloaded: its changes go to the file first.  A failed
  // write keeps them (and the window) as they are.  A change that meets a
  // full disk says so itself, with the room it needs.
  if (!write_back(w)) {
    if (!(change_pending() && core::noroom())) return fail(2036);
    core::DBSTAT = core::kDbFileFailed;
    return 0;
  }

  // 4. Copy from another window that holds the whole row.
  for (int c = 1; c <= kWindows; ++c) {
    if (c == w || f.start[c] == 0) continue;
    if (a < f.start[c] || a + kRowHeader > f.start[c] + f.length[c]) continue;
    const uint8_t* src = window_bytes(c);
    if (src == nullptr) continue;
    int32_t off = a - f.start[c];
    int len = stored_length(src, off);
    if (n == 0 && len > kMaxRowData) continue;
    int need = n > 0 ? n : len + kRowHeader;
    if (need < kRowHeader) need = kRowHeader;
    if (a + need > f.start[c] + f.length[c]) continue;
    uint8_t* dst = window_bytes(w);
    std::memcpy(dst, src + off, static_cast<size_t>(need));
    f.start[w] = a;
    f.length[w] = static_cast<int16_t>(need);
    return held(w, a);
  }

  // 5. Read from the file.
  f.start[w] = 0;
  f.length[w] = 0;
  int count = n > 0 ? n : kWindowBytes;
  int32_t left = f.end - a + 1;
  if (left < count) count = left < 0 ? 0 : static_cast<int>(left);
  if (count < 1) {
    // Only an append may lie past the end of the file.
    if (a != f.end + 1 || n < kRowHeader) return fail(2036);
    f.start[w] = a;
    f.length[w] = static_cast<int16_t>(n);
    return held(w, a);
  }
  uint8_t* p = window_bytes(w);
  int got = readf2(f.handle, a, p, count);
  if (got < kRowHeader) return fail(2036);
  // Changes other windows hold for these bytes are newer than the file.
  copy_dirty_into(w, a, got);
  int need = n;
  if (n == 0) {
    int len = stored_length(p, 0);
    if (len > kMaxRowData) return fail(2036);
    need = len > 0 ? len + kRowHeader : kRowHeader;
  }
  if (got < need) return fail(2036);
  f.start[w] = a;
  f.length[w] = static_cast<int16_t>(got);
  return held(w, a);
}

}  // namespace storage
