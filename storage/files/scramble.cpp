#include "storage/files/scramble.h"
// Password scrambling: the stored form of a password is the password XOR an
// 8-byte key, so the same operation turns it back.  The key is a setting of
// the program with a built-in value; files are readable only by programs
// using the same key.

#include <cstring>

namespace storage {

namespace {
// The built-in scramble key.
constexpr ScrKey kDefaultKey = {{0x5A, 0xC3, 0x17, 0x8E, 0x6B, 0xD4, 0x29, 0xF1}};
}  // namespace

ScrKey SCRKEY = kDefaultKey;

void set_scrkey(const uint8_t key[8]) { std::memcpy(SCRKEY.key, key, 8); }

void reset_scrkey() { SCRKEY = kDefaultKey; }

void pwscr(const char in[8], char out[8]) {
  for (int i = 0; i < 8; ++i)
    out[i] = static_cast<char>(static_cast<uint8_t>(in[i]) ^ SCRKEY.key[i]);
}

}  // namespace storage
