// The B-tree key index inside: the 512-byte index and list nodes of the
// index file, the six-slot node cache in BTWORK, the search state and the
// node-level steps of the operations in storage/btree/btindex.h.
// Private to storage/.
#pragma once

#include <cassert>
#include <cstdint>
#include <span>

#include "core/dbstat.h"
#include "core/recfield.h"
#include "storage/btree/btindex.h"
#include "storage/files/fctl.h"

namespace storage {

inline constexpr int32_t kBtSentinel = 2147483647;  // end-of-node key FF FF FF 7F
inline constexpr int kBtNodeBytes = 512;
inline constexpr int kBtEntries = 42;       // entries of an index node
inline constexpr int kBtEntryBytes = 12;
inline constexpr int kBtItemBytes = 8;
inline constexpr int kBtSlots = kNodeSlots;  // cached nodes
inline constexpr int kBtWorkBytes = 3104;
inline constexpr int kBtLevels = 5;         // deepest path a search keeps
inline constexpr int kBtSplitLeft = 28;     // entries the new left node gets in a split

static_assert(kBtEntries * kBtEntryBytes + 8 == kBtNodeBytes, "index node layout");
static_assert(kBtItems * kBtItemBytes == kBtNodeBytes, "list node layout");

// An entry of an index node.  In a leaf `ptr` is the row address (list 0)
// or the packed position of the newest item of the key's row list (list =
// the position of the oldest item); list -1 is a vacant entry.  In an inner
// node `ptr` is minus the child node number.
struct BtEntry {
  int32_t key = 0;
  int32_t ptr = 0;
  int32_t list = 0;
};
// An item of a list node: the next (newer) item's packed position, 0 at the
// end, and the row address, 0 for a removed row.
struct BtItem {
  int32_t next = 0;
  int32_t addr = 0;
};
using BtEntryImage = std::span<uint8_t, kBtEntryBytes>;
using BtEntryView = std::span<const uint8_t, kBtEntryBytes>;
using BtItemImage = std::span<uint8_t, kBtItemBytes>;
using BtItemView = std::span<const uint8_t, kBtItemBytes>;

// The fields of an entry and of an item, each listed once, at `at` within
// a larger image (0 for the record alone).  storage/btree/btnode.cpp checks the
// layouts of both and of the nodes made of them.
template <class Io>
constexpr void bt_entry_fields(Io& io, BtEntry& e, int at = 0) {
  io.i32(at, e.key);
  io.i32(at + 4, e.ptr);
  io.i32(at + 8, e.list);
}
template <class Io>
constexpr void bt_item_fields(Io& io, BtItem& it, int at = 0) {
  io.i32(at, it.next);
  io.i32(at + 4, it.addr);
}

// Byte offset of entry i (0-based) within an index node, of item j
// (0-based) within a list node.
constexpr int bt_entry_offset(int i) { return i * kBtEntryBytes; }
constexpr int bt_item_offset(int j) { return j * kBtItemBytes; }

// Inline: the searches read entries in their inner loops.
inline void encode_bt_entry(const BtEntry& e, BtEntryImage image) {
  core::RecordWriter<kBtEntryBytes> w(image);
  BtEntry fields = e;
  bt_entry_fields(w, fields);
}
inline BtEntry decode_bt_entry(BtEntryView image) {
  BtEntry e{};
  core::RecordReader<kBtEntryBytes> r(image);
  bt_entry_fields(r, e);
  return e;
}
inline void encode_bt_item(const BtItem& it, BtItemImage image) {
  core::RecordWriter<kBtItemBytes> w(image);
  BtItem fields = it;
  bt_item_fields(w, fields);
}
inline BtItem decode_bt_item(BtItemView image) {
  BtItem it{};
  core::RecordReader<kBtItemBytes> r(image);
  bt_item_fields(r, it);
  return it;
}

// Kinds of cached node (btget).
inline constexpr int kBtIndexNode = 0;
inline constexpr int kBtListNode = 1;

// The index file's handle, size, list-allocation position and cache slot
// table are in F3CTL (storage/files/fctl.h).  BTKIND keeps, per slot 1..6, the
// kind of node it holds (kBtIndexNode or kBtListNode).
extern int16_t BTKIND[kBtSlots + 1];

// Search state.
struct BtKey {
  int32_t root = 0;
  int32_t node = 0;                  // current node
  int32_t path[kBtLevels + 1] = {};  // path[1..5], 1 = root
  int16_t level = 0;
  int16_t pos = 0;                   // entry index within BTWORK (0 = none)
  int32_t key = 0;                   // search key (its 4 bytes, little-endian)
  int16_t first = 0;                 // index of the current node's first entry
};
extern BtKey BTKEY;

extern uint8_t BTWORK[kBtWorkBytes];

// Entries (running index i >= 1, byte 12 x (i - 1) of BTWORK) and list items
// (running index j >= 1, byte 8 x (j - 1)).  Callers pass indexes from
// btget, which keep the record inside BTWORK; an index outside it reads as
// zero and is never written.  Inline: the searches read entries in their
// inner loops.
inline uint8_t* bt_entry_bytes(int i) {
  assert(i >= 1 && i <= kBtWorkBytes / kBtEntryBytes);
  if (i < 1 || i > kBtWorkBytes / kBtEntryBytes) return nullptr;
  return BTWORK + bt_entry_offset(i - 1);
}
inline uint8_t* bt_item_bytes(int j) {
  assert(j >= 1 && j <= kBtWorkBytes / kBtItemBytes);
  if (j < 1 || j > kBtWorkBytes / kBtItemBytes) return nullptr;
  return BTWORK + bt_item_offset(j - 1);
}
[[nodiscard]] inline BtEntry bt_entry(int i) {
  const uint8_t* p = bt_entry_bytes(i);
  return p ? decode_bt_entry(BtEntryView(p, kBtEntryBytes)) : BtEntry{};
}
[[nodiscard]] inline BtItem bt_item(int j) {
  const uint8_t* p = bt_item_bytes(j);
  return p ? decode_bt_item(BtItemView(p, kBtItemBytes)) : BtItem{};
}
[[nodiscard]] inline int32_t bt_key(int i) { return bt_entry(i).key; }
[[nodiscard]] inline int32_t bt_ptr(int i) { return bt_entry(i).ptr; }
[[nodiscard]] inline int32_t bt_list(int i) { return bt_entry(i).list; }
inline void bt_set(int i, int32_t key, int32_t ptr, int32_t list) {
  if (uint8_t* p = bt_entry_bytes(i)) encode_bt_entry(BtEntry{key, ptr, list}, BtEntryImage(p, kBtEntryBytes));
}
[[nodiscard]] inline int32_t bt_item_next(int j) { return bt_item(j).next; }
[[nodiscard]] inline int32_t bt_item_addr(int j) { return bt_item(j).addr; }
inline void bt_item_set(int j, int32_t next, int32_t addr) {
  if (uint8_t* p = bt_item_bytes(j)) encode_bt_item(BtItem{next, addr}, BtItemImage(p, kBtItemBytes));
}

// Packed list positions: node x 256 + item.
[[nodiscard]] int32_t btpack(int32_t node, int item);
void btunpk(int32_t pos, int32_t& node, int& item);

// Node cache.
[[nodiscard]] int btget(int32_t node, int& first, int kind);
// btget for a node named by the file (a child or a list position): only
// nodes inside the file; anything else is corruption (2036, DBSTAT 2000).
[[nodiscard]] int btread(int32_t node, int& first, int kind);
void btput(int32_t node);
void btflsh(int& failed);
void btmove(int dest, int src, int count);

// Inserts an entry at the search position of the current node, splitting
// a full node (btaddr's step).
void btsert(int32_t& key, int32_t& pointer);

// Index-file corruption found by a walk: message 2036 and DBSTAT 2000.
void btbad();

}  // namespace storage
