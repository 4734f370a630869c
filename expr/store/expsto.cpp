// expsto, expfet, expbck: appending to, loading from and writing references
// back into the in-memory expression store.
#include <cstring>

#include "core/dbstat.h"
#include "core/le.h"
#include "core/pool.h"
#include "expr/store/expform.h"
#include "expr/parse/exprmsg.h"
#include "expr/store/expwrk.h"
#include "ui/messages/message.h"

namespace expr {

namespace {

using core::get16;
using core::put16;

// The name takes 4 words, then the type and the four counts take one each; this is the constant 9
// in expwords.
constexpr int kHeadWords = 9;

// Callers check the handle and the block first, since a handle of 0 would index before off.
uint8_t* entry_bytes(int handle) {
  return core::blkptr(EXPCTL.block) + 2 * EXPCTL.off[handle - 1];
}

// These limits are the array sizes of ExpWrk, so counts that pass can't run the copies past its
// arrays.
bool counts_ok(int t, int s, int r, int p) {
  return t >= 0 && t <= kMaxTokens && s >= 0 && s <= kMaxSlots && r >= 0 && r <= kMaxRefs &&
         p >= 0 && p <= kMaxPool;
}

bool block_alive() { return EXPCTL.block != 0 && core::blkbytes(EXPCTL.block) != 0; }

void refuse(int message, int& status) {
  experr(message);
  status = -1;
}

}  // namespace

void expsto(int& handle, int& status) {
  handle = 0;
  status = 0;
  const ExpWrk& w = EXPWRK;
  if (w.ntok == 0) return;
  if (!counts_ok(w.ntok, w.nslot, w.nref, w.npool) || EXPCTL.count >= kMaxStored)
    return refuse(2138, status);
  const int need = expwords(w);
  const int used = EXPCTL.off[EXPCTL.count];
  if (!block_alive()) {
    EXPCTL = ExpCtl{};
    int block = 0;
    core::nxtblk(block, need + 10, 1);
    if (core::DBSTAT != 0 || block == 0) return refuse(2138, status);
    EXPCTL.block = static_cast<int16_t>(block);
    EXPCTL.size = static_cast<int16_t>(need + 10);
  } else if (used + need > EXPCTL.size) {
    // Growth adds the whole need plus 10 words: with size 40, used 30 and need 27, 57 words don't
    // fit and the block becomes 77.
    const int size = EXPCTL.size + need + 10;
    // Offsets and size are kept as int16_t, so a larger block could not be recorded.
    if (size > 32767) return refuse(2138, status);
    core::blkchg(EXPCTL.block, size, 1);
    if (core::DBSTAT != 0) return refuse(2138, status);
    EXPCTL.size = static_cast<int16_t>(size);
  }
  // The address is taken only now, after the block has been obtained or grown.
  uint8_t* p = core::blkptr(EXPCTL.block) + 2 * EXPCTL.off[EXPCTL.count];
  std::memcpy(p, w.name, 8);
  put16(p + 8, w.type);
  put16(p + 10, w.ntok);
  put16(p + 12, w.nslot);
  put16(p + 14, w.nref);
  put16(p + 16, w.npool);
  // Tokens, slots, references, pool: expfet reads in this order, and expbck computes its offset
  // from it.
  p = form::put_tokens(p + 2 * kHeadWords, w);
  p = form::put_slots(p, w);
  p = form::put_refs(p, w);
  form::put_pool(p, w);
  ++EXPCTL.count;
  EXPCTL.off[EXPCTL.count] = static_cast<int16_t>(used + need);
  handle = EXPCTL.count;
  EXPWRK.handle = static_cast<int16_t>(handle);
}

void expfet(int handle, int& status) {
  status = 0;
  // Returning early keeps changes made in EXPWRK since the load, which expbck may still have to
  // write.
  if (handle != 0 && handle == EXPWRK.handle && block_alive() && handle <= EXPCTL.count) return;
  if (handle < 1 || handle > EXPCTL.count || !block_alive()) return refuse(2144, status);
  const uint8_t* p = entry_bytes(handle);
  const int t = get16(p + 10), s = get16(p + 12), r = get16(p + 14), n = get16(p + 16);
  // Checked before expclr, so a refusal leaves EXPWRK as it was.
  if (!counts_ok(t, s, r, n)) return refuse(2144, status);
  expclr();
  ExpWrk& w = EXPWRK;
  std::memcpy(w.name, p, 8);
  w.type = get16(p + 8);
  p = form::get_tokens(p + 2 * kHeadWords, t, w);
  p = form::get_slots(p, s, w);
  p = form::get_refs(p, r, w);
  form::get_pool(p, n, w);
  w.handle = static_cast<int16_t>(handle);
}

void expbck(int handle, int& status) {
  status = 0;
  if (handle < 1 || handle > EXPCTL.count || handle != EXPWRK.handle || !block_alive())
    return refuse(2144, status);
  uint8_t* p = entry_bytes(handle);
  const int t = get16(p + 10), s = get16(p + 12), r = get16(p + 14);
  // The entry keeps its size: only a table of the same length is written.
  if (r != EXPWRK.nref) return refuse(2144, status);
  // Only the references are rewritten. They start after head, tokens and slots: 5 tokens and 2
  // slots give 9 + 15 + 8 = 32 words, or byte 64.
  form::put_refs(p + 2 * (kHeadWords + 3 * t + 4 * s), EXPWRK);
}

}  // namespace expr
