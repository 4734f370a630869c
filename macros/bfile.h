// The small buffered sequential file layer used by keystroke files, the
// start-up playback file and the type command.
#pragma once

#include <cstdint>

namespace macros {

// File control block (16 bytes on DOS; here the buffer is a pointer).
struct Fcb {
  int16_t handle = -1;
  uint8_t* buffer = nullptr;
  int16_t size = 0;     // buffer size in bytes
  int16_t next = 1;     // next position in the buffer, 1-based
  int16_t bytes = 0;    // bytes in the buffer when reading
  int32_t offset = 0;   // file offset of the buffer's first byte
};

// Results of fcbopn (and 10 from writeb: a buffer could not be written).
enum BfStatus : int {
  kBfOk = 0,
  kBfNoName = 10,      // no file name given
  kBfOpenFailed = 20,  // the file could not be opened or made
  kBfNotFound = 30,    // it did not exist (refused for reading; made for mode 3)
  kBfExisted = 40,     // it existed (refused for mode 0; replaced for mode 2)
  kBfBadMode = 50,     // a mode other than 0 to 3
};
inline constexpr int kBfWriteFailed = 10;

// mode 0 create new, 1 read, 2 write replacing, 3 read/write; access is the
// DOS open mode.
void fcbopn(const char* name, Fcb& fcb, uint8_t* buffer, int size, int mode, int access,
            int& status);
void readb(Fcb& fcb, uint8_t* buf, int count, int& status);
void writeb(Fcb& fcb, const uint8_t* buf, int count, int& status);
// Puts one byte; returns 0 or non-zero when writing the full buffer failed.
[[nodiscard]] int putcf(Fcb& fcb, uint8_t byte);
// Close for writing: appends 26, flushes, closes; status 0 or 1.
void fcbclw(Fcb& fcb, int& status);
// Plain close; 0 or -1.
[[nodiscard]] int fcbclo(Fcb& fcb);

}  // namespace macros
