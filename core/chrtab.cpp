// The character tables and the expansion of a character into the characters
// it collates as.
#include "core/chrtab.h"
#include "core/reset_registry.h"

#include <cstring>

namespace core {

uint8_t CHRTAB[kChrTabBytes];

int chrexp(uint8_t c, uint8_t out[2]) {
  out[0] = c;
  if (c < 0x80) return 1;
  int n = CHRTAB[kChrTabExpCount];
  if (n > kChrTabExpMax) n = kChrTabExpMax;
  for (int i = 0; i < n; ++i) {
    const uint8_t* e = CHRTAB + kChrTabExpFirst + 3 * i;
    if (e[0] != c) continue;
    out[0] = e[1];
    if (e[2] == 0) return 1;
    out[1] = e[2];
    return 2;
  }
  return 1;
}

void reset_chrtab() {
  std::memset(CHRTAB, 0, sizeof CHRTAB);
  for (int k = 0; k < 6; ++k)
    for (int c = 0; c < 256; ++c) CHRTAB[kChrTabTables + 256 * k + c] = static_cast<uint8_t>(c);
  for (int c = 'a'; c <= 'z'; ++c) CHRTAB[kChrTabTables + c] = static_cast<uint8_t>(c - 'a' + 'A');
}

namespace {
// The tables are usable before the first reset.
const bool kResetRegistered =
    (reset_chrtab(), core::register_reset(core::Layer::kCore, "chrtab", reset_chrtab));
}  // namespace

}  // namespace core
