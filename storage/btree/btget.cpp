// btget, btput and btflsh: the six-slot cache of index-file nodes in BTWORK.
// A node is found in the cache, or loaded into a free slot or into a victim
// chosen by use count (never the most recently used slot); a node one past
// the end of the file is created there.  Dirty nodes are written back when
// they are evicted and at flush.
#include <cassert>
#include <cstring>

#include "core/dbstat.h"
#include "core/doslayer.h"
#include "core/pool.h"
#include "storage/btree/btree.h"
#include "storage/files/dbstate.h"
#include "storage/files/fctl.h"

namespace storage {
namespace {

constexpr int16_t kIndexOffset[kNodeSlots + 1] = {0, 0, 516, 1032, 1548, 2064, 2580};
constexpr int16_t kListOffset[kNodeSlots + 1] = {0, 0, 520, 1032, 1552, 2064, 2584};
constexpr int16_t kUseLimit = 30000;

uint8_t* image(const NodeSlot& s) { return BTWORK + s.offset; }

int victim() {
  F3Ctl& f = F3CTL;
  int best = 0;
  for (int s = 1; s <= kNodeSlots; ++s) {
    if (s == f.mru) continue;
    if (f.slot[s].use == 0) return s;
    if (best == 0 || f.slot[s].use <= f.slot[best].use) best = s;  // later slot on a tie
  }
  return best;
}

}  // namespace

int btget(int32_t node, int& first, int kind) {
  assert(kind == kBtIndexNode || kind == kBtListNode);
  F3Ctl& f = F3CTL;
  assert(f.slots_used >= 0 && f.slots_used <= kNodeSlots);
  first = 0;
  int32_t next = f.size / kBtNodeBytes + 1;
  // Node numbers come from the file: below 1, past the next new node, or
  // beyond the 16-bit record numbers of the DOS layer, they are corruption.
  if (node < 1 || node > next || node > kBtMaxNode) {
    btbad();
    return 0;
  }
  // The node used last is asked for again most often (a search's leaf by
  // the insert that follows it); a node is never in two slots.
  int s = 0;
  if (f.mru >= 1 && f.mru <= f.slots_used && f.slot[f.mru].node == node) {
    s = f.mru;
  } else {
    for (int k = 1; k <= f.slots_used; ++k) {
      if (f.slot[k].node == node) {
        s = k;
        break;
      }
    }
  }
  if (s != 0 && BTKIND[s] != kind) {
    btbad();  // a list position naming an index node, or the reverse
    return 0;
  }
  if (s == 0) {
    if (f.slots_used < kNodeSlots) {
      s = ++f.slots_used;
    } else {
      s = victim();
      NodeSlot& v = f.slot[s];
      if (v.node != 0 && v.dirty) {
        int st = 0;
        core::rioout(f.handle, v.node, image(v), kBtNodeBytes, st);
        if (st != 0) {
          btbad();
          return 0;
        }
        v.dirty = 0;
      }
    }
    NodeSlot& n = f.slot[s];
    n.node = node;
    n.dirty = 0;
    n.use = 0;
    BTKIND[s] = static_cast<int16_t>(kind);
    n.offset = kind == kBtListNode ? kListOffset[s] : kIndexOffset[s];
    int st = 0;
    if (node == next) {
      std::memset(image(n), 0, kBtNodeBytes);
      core::rioout(f.handle, node, image(n), kBtNodeBytes, st);
      if (st == 0) f.size += kBtNodeBytes;
    } else {
      core::rioin(f.handle, node, image(n), kBtNodeBytes, st);
    }
    if (st != 0) {
      n.node = 0;  // the image is not that node's
      btbad();
      return 0;
    }
  }
  assert(s >= 1 && s <= f.slots_used && f.slots_used <= kNodeSlots);
  NodeSlot& n = f.slot[s];
  // The slot's node image lies inside BTWORK.
  assert(n.offset >= 0 && n.offset + kBtNodeBytes <= kBtWorkBytes);
  if (n.use < kUseLimit) ++n.use;
  f.mru = static_cast<int16_t>(s);
  first = kind == kBtListNode ? n.offset / kBtItemBytes + 1 : n.offset / kBtEntryBytes + 1;
  return s;
}

void btput(int32_t node) {
  F3Ctl& f = F3CTL;
  assert(f.slots_used >= 0 && f.slots_used <= kNodeSlots);
  for (int k = 1; k <= f.slots_used; ++k) {
    if (f.slot[k].node == node && node != 0) {
      f.slot[k].dirty = 1;
      DBSTATE.changed = 1;
      return;
    }
  }
}

void btflsh(int& failed) {
  F3Ctl& f = F3CTL;
  assert(f.slots_used >= 0 && f.slots_used <= kNodeSlots);
  failed = 0;
  for (int k = 1; k <= f.slots_used; ++k) {
    NodeSlot& s = f.slot[k];
    if (s.node == 0 || !s.dirty) continue;
    int st = 0;
    core::rioout(f.handle, s.node, image(s), kBtNodeBytes, st);
    if (st != 0) failed = 1;
    s.dirty = 0;
  }
}

}  // namespace storage

namespace storage {

int btread(int32_t node, int& first, int kind) {
  first = 0;
  if (node < 1 || node > F3CTL.size / kBtNodeBytes) {
    btbad();
    return 0;
  }
  return btget(node, first, kind);
}

}  // namespace storage
