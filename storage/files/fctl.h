// Control records of the three database files (memory only): the catalog
// file's section layout, the row file's six windows with their dirty ranges,
// and the index file's size, list-allocation position and node cache.
// Private to storage/.
#pragma once

#include <cstdint>

namespace storage {

inline constexpr int kSections = 8;
inline constexpr int kWindows = 6;
inline constexpr int kWindowWords = 2053;  // 4,096 data bytes + 10-byte header
inline constexpr int kWindowBytes = 2 * kWindowWords;
inline constexpr int kNodeSlots = 6;

// Catalog file.
struct F1Ctl {
  int16_t handle = -1;
  int16_t start[kSections] = {};   // 1-based start positions of sections 0..7
  int16_t length[kSections] = {};  // lengths in bytes
  int16_t short_settings = 0;      // 1 when the header gave a 102-byte settings record
};

// Row file.  Arrays are indexed by window number 1..6 (slot 0 unused).
struct F2Ctl {
  int16_t handle = -1;
  int32_t start[kWindows + 1] = {};        // address of the first byte held; 0 = empty
  int32_t dirty_start[kWindows + 1] = {};  // first changed byte not yet written; 0 = clean
  int16_t length[kWindows + 1] = {};       // bytes held
  int16_t dirty_length[kWindows + 1] = {};
  int32_t end = 0;                         // address of the last byte in use
};

// One slot of the index node cache (slot numbers 1..6).
struct NodeSlot {
  int16_t use = 0;
  int16_t dirty = 0;
  int32_t node = 0;
  int16_t offset = 0;  // byte offset of the slot's image in the node work area
};

// Index file.
struct F3Ctl {
  int16_t handle = -1;
  int32_t size = 0;        // 512 x number of nodes
  int32_t list_node = 0;   // list-allocation position: current list node
  int16_t list_item = 0;   // and its next free item
  int16_t mru = 0;         // most recently used cache slot
  int16_t slots_used = 0;  // at most 6
  NodeSlot slot[kNodeSlots + 1];
};

extern F1Ctl F1CTL;
extern F2Ctl F2CTL;
extern F3Ctl F3CTL;

// All three back to "no database" (handles -1, windows and cache empty).
void reset_fctl();

}  // namespace storage
