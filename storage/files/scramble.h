// The password scramble of the catalog file.
// Private to storage/.
#pragma once

#include <cstdint>

namespace storage {

// The 8-byte scramble key.  The built-in value is kept in one place
// (scramble.cpp); set_scrkey replaces it for this run (tests, or a site with
// its own key), reset_scrkey restores the built-in value.
struct ScrKey {
  uint8_t key[8];
};
extern ScrKey SCRKEY;
void set_scrkey(const uint8_t key[8]);
void reset_scrkey();
// Stored form <-> password: byte i XOR key byte i (the same both ways).
void pwscr(const char in[8], char out[8]);

}  // namespace storage
