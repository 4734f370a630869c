// Little-endian readers and writers for on-disk layouts.  Every file format
// of the system is read and written through these, never by casting structs.
#pragma once

#include <cstdint>
#include <cstring>

namespace core {

// Values are built and split one byte at a time with shifts, so the stored order is low byte first
// on every host and p needs no alignment. The floating-point routines move their bit patterns
// through get32 and put32, so they share that order. Nothing checks bounds: the caller must supply
// 2, 4 or 8 bytes at p.
inline int16_t get16(const uint8_t* p) {
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}
inline uint16_t getu16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline int32_t get32(const uint8_t* p) {
  // Each byte is widened to unsigned before its shift, because a top byte of 0x80 or more would
  // not fit a signed int.
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) |
                              (static_cast<uint32_t>(p[3]) << 24));
}
inline void put16(uint8_t* p, int v) {
  // Only the low 16 bits are kept: 65535 and -1 both store FF FF, which get16 reads as -1.
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}
inline void put32(uint8_t* p, int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  p[0] = static_cast<uint8_t>(u);
  p[1] = static_cast<uint8_t>(u >> 8);
  p[2] = static_cast<uint8_t>(u >> 16);
  p[3] = static_cast<uint8_t>(u >> 24);
}

// IEEE single and double values stored little-endian.
inline float getf32(const uint8_t* p) {
  uint32_t u = static_cast<uint32_t>(get32(p));
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}
inline void putf32(uint8_t* p, float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  put32(p, static_cast<int32_t>(u));
}
inline double getf64(const uint8_t* p) {
  // The low half passes through uint32_t so that a set bit 31 is not sign-extended over the high
  // half.
  uint64_t u = static_cast<uint64_t>(static_cast<uint32_t>(get32(p))) |
               (static_cast<uint64_t>(static_cast<uint32_t>(get32(p + 4))) << 32);
  double d;
  std::memcpy(&d, &u, sizeof d);
  return d;
}
inline void putf64(uint8_t* p, double d) {
  uint64_t u;
  std::memcpy(&u, &d, sizeof u);
  put32(p, static_cast<int32_t>(static_cast<uint32_t>(u)));
  put32(p + 4, static_cast<int32_t>(static_cast<uint32_t>(u >> 32)));
}

}  // namespace core
