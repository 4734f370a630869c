// The record of the message subsystem: both message files (header, index,
// text buffer, open handle, block in memory), the message cache, the result
// of the last expansion and the ten variable slots with their pool.
#pragma once

#include <cstdint>

namespace ui {

inline constexpr int kMsgHeaderBytes = 56;
inline constexpr int kMsgResultMax = 160;   // characters of one expanded message
inline constexpr int kMsgCacheBytes = 160;
inline constexpr int kMsgSlots = 10;
inline constexpr int kMsgPoolBytes = 200;

// Limits of the two files: message count and text buffer size.
inline constexpr int kPrgMaxCount = 500;
inline constexpr int kPrgMaxText = 8000;
inline constexpr int kLibMaxCount = 300;
inline constexpr int kLibMaxText = 2560;

// The 56-byte file header, decoded.
struct MsgHeader {
  int16_t block_size = 0;   // B; 0 = whole text area resident
  int16_t reserved1 = 0;    // set to 0 after loading
  int16_t first_block = 0;  // first block of the text area, in units of B
  int16_t count = 0;        // N: messages 0..N
  int16_t reserved2 = 0;
  int16_t text_words = 0;   // size of the text area in words (resident files)
  int16_t e_len = 0;        // text register E
  char e[20] = {};
  int16_t w_len = 0;        // text register W
  char w[20] = {};
};
void decode_msg_header(const uint8_t in[kMsgHeaderBytes], MsgHeader& h);

struct MsgFile {
  MsgHeader hdr;
  int16_t handle = -1;        // kept open while paged, -1 otherwise
  int16_t loaded = 0;
  int16_t max_count = 0;      // limits of this file
  int16_t max_text = 0;
  uint16_t index[kPrgMaxCount + 1] = {};  // word offsets of messages 0..N
  // The text area (resident) or the block in memory (paged).  Bytes past
  // text_bytes are NUL, and two spare NULs follow the largest buffer, so a
  // scan for the end of a text never leaves the buffer.
  uint8_t text[kPrgMaxText + 2] = {};
  int16_t text_bytes = 0;     // valid bytes in text
  int16_t block = 0;          // number of the block in memory; -1 = none valid
};

struct MsgSlot {
  int16_t offset = -1;  // start of the text in the pool; -1 = empty
  int16_t len = 0;
  uint8_t attr = 0;     // 0 = the attribute in force where inserted
  int16_t owner = 0;    // message number given when the slot was set
  int16_t row = 0;      // where the slot was last inserted
  int16_t col = 0;
};

struct MsgCtl {
  MsgFile prg;                 // QDDEFINE.MSG
  MsgFile lib;                 // LIBRARY.MSG
  int16_t lib_loaded = 0;
  int16_t cache_number = -1;   // -1 = nothing cached
  char cache[kMsgCacheBytes] = {};
  char result[kMsgResultMax] = {};
  uint8_t attrs[kMsgResultMax] = {};
  int16_t result_len = 0;
  int16_t start_row = 1, start_col = 1;
  int16_t saved_row = 0, saved_col = 0;  // set by \S
  int16_t wrap = 0;                      // set by \Y
  int16_t forced_row = 0;                // 0 = none
  int16_t final_row = 1, final_col = 1;  // where the cursor goes after showing
  MsgSlot slot[kMsgSlots];
  char pool[kMsgPoolBytes] = {};
  int16_t pool_fill = 0;
};
extern MsgCtl MSGCTL;

// The attribute `cur` changed by modifier letter c (B C H L N R b i r).
uint8_t attr_modify(uint8_t cur, char c);

// Writes the last expansion on the screen from its start position, with the
// row-25 scroll and the column-80 stop (or wrap), and puts the cursor at its
// final position.
void msgput();

}  // namespace ui
