// MACTAB and MACCTL: the macro table with its 758-byte image (hand-over
// record 19), its invariants, and the keystroke-file control state.
#include <cstring>

#include "core/le.h"
#include "core/reset.h"
#include "macros/keystrokes.h"
#include "macros/macro.h"

namespace macros {

namespace {

constexpr int kOffKey = 512;
constexpr int kOffLen = 592;
constexpr int kOffStart = 672;
constexpr int kOffCount = 752;
constexpr int kOffDefine = 754;
constexpr int kOffList = 756;
static_assert(kOffList + 2 == kMacTabBytes, "MACTAB image is 758 bytes");

constexpr int kDefineKey = 84;  // Shift-F1
constexpr int kListKey = 86;    // Shift-F3

bool sane_scan_code(int code) { return code >= 1 && code <= 255; }

void clear_entries() {
  std::memset(MACTAB.pool, 0, sizeof MACTAB.pool);
  for (int k = 0; k <= kMacroCount; ++k) {
    MACTAB.key[k] = 0;
    MACTAB.len[k] = 0;
    MACTAB.start[k] = 0;
  }
  MACTAB.count = 0;
}

MacTab initial_mactab() {
  MacTab t{};
  t.define_key = kDefineKey;
  t.list_key = kListKey;
  return t;
}

MacCtl initial_macctl() {
  MacCtl c{};
  c.fcb = Fcb{};
  c.record_key = 90;  // Shift-F7
  c.play_key = 91;    // Shift-F8
  return c;
}

}  // namespace

// Start-up state: no macros, the standard keys, no keystroke file.
MacTab MACTAB = initial_mactab();
MacCtl MACCTL = initial_macctl();

void encode_mactab(uint8_t out[kMacTabBytes]) {
  std::memcpy(out, MACTAB.pool, kMacroPool);
  for (int k = 1; k <= kMacroCount; ++k) {
    values::put16(out + kOffKey + 2 * (k - 1), MACTAB.key[k]);
    values::put16(out + kOffLen + 2 * (k - 1), MACTAB.len[k]);
    values::put16(out + kOffStart + 2 * (k - 1), MACTAB.start[k]);
  }
  values::put16(out + kOffCount, MACTAB.count);
  values::put16(out + kOffDefine, MACTAB.define_key);
  values::put16(out + kOffList, MACTAB.list_key);
}

void decode_mactab(const uint8_t* in, int n) {
  if (in == nullptr || n < 0) n = 0;
  if (n > kMacTabBytes) n = kMacTabBytes;
  // Start from the current image so a short record changes only what it
  // holds.
  uint8_t img[kMacTabBytes];
  encode_mactab(img);
  if (n > 0) std::memcpy(img, in, static_cast<size_t>(n));

  std::memcpy(MACTAB.pool, img, kMacroPool);
  for (int k = 1; k <= kMacroCount; ++k) {
    MACTAB.key[k] = values::get16(img + kOffKey + 2 * (k - 1));
    MACTAB.len[k] = values::get16(img + kOffLen + 2 * (k - 1));
    MACTAB.start[k] = values::get16(img + kOffStart + 2 * (k - 1));
  }
  MACTAB.count = values::get16(img + kOffCount);
  MACTAB.define_key = values::get16(img + kOffDefine);
  MACTAB.list_key = values::get16(img + kOffList);

  if (!sane_scan_code(MACTAB.define_key)) MACTAB.define_key = kDefineKey;
  if (!sane_scan_code(MACTAB.list_key)) MACTAB.list_key = kListKey;
  if (!mactab_valid()) clear_entries();
}

bool mactab_valid() {
  const int count = MACTAB.count;
  if (count < 0 || count > kMacroCount) return false;
  int expected_start = 1;
  for (int k = 1; k <= count; ++k) {
    const int len = MACTAB.len[k];
    if (len < 1) return false;
    if (MACTAB.start[k] != expected_start) return false;
    if (expected_start + len - 1 > kMacroPool) return false;
    expected_start += len;
    for (int j = 1; j < k; ++j) {
      if (MACTAB.key[j] == MACTAB.key[k]) return false;
    }
  }
  return true;
}

void reset_macros() {
  clear_entries();
  MACTAB.define_key = kDefineKey;
  MACTAB.list_key = kListKey;

  MACCTL = initial_macctl();
  KEYSTROKES.reset();
}

namespace {
const bool kResetRegistered = core::register_reset(core::Layer::kMacros, "macros", reset_macros);
}  // namespace

}  // namespace macros
