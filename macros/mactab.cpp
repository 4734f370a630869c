// MACTAB and MACCTL: the macro table with its 758-byte image (hand-over
// record 19), its invariants, and the keystroke-file control state.
#include <cstring>

#include "core/recfield.h"
#include "core/reset_registry.h"
#include "macros/keystrokes.h"
#include "macros/macro.h"

namespace macros {

namespace {

// The 758-byte image: the text pool, then 40 keys, 40 lengths and 40
// starts (entries 1..40), the count and the define and list keys.
template <class Io>
constexpr void mactab_fields(Io& io, MacTab& t) {
  io.bytes(0, t.pool, kMacroPool);
  for (int k = 1; k <= kMacroCount; ++k) io.i16(512 + 2 * (k - 1), t.key[k]);
  for (int k = 1; k <= kMacroCount; ++k) io.i16(592 + 2 * (k - 1), t.len[k]);
  for (int k = 1; k <= kMacroCount; ++k) io.i16(672 + 2 * (k - 1), t.start[k]);
  io.i16(752, t.count);
  io.i16(754, t.define_key);
  io.i16(756, t.list_key);
}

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

static_assert(core::packed_to(core::record_layout<kMacTabBytes>([](auto& io) { mactab_fields(io, MACTAB); }),
                              kMacTabBytes));

void encode_mactab(MacTabImage image) {
  core::RecordWriter<kMacTabBytes> w(image);
  mactab_fields(w, MACTAB);
}

void decode_mactab(std::span<const uint8_t> prefix) {
  core::decode_over<kMacTabBytes>(prefix, [](auto& io) { mactab_fields(io, MACTAB); });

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
