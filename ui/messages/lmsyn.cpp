// Finding a message by number: 0-1999 in the program file, 2000 and above
// in the library file.  Paged files read the block holding the text; texts
// that refer to variable slots are kept in the one-message cache.
#include <cstring>

#include "core/doslayer.h"
#include "core/text.h"
#include "ui/messages/message.h"
#include "ui/messages/msgctl.h"

namespace ui {
namespace {

bool has_slot_escape(const char* text) {
  for (const char* p = text; p[0] != '\0'; ++p)
    if (p[0] == '\\' && p[1] == 'V') return true;
  return false;
}

// The text of message n of file f, or nullptr.
const char* find(MsgFile& f, int n) {
  if (!f.loaded || n < 0 || n > f.hdr.count) return nullptr;
  int32_t offset = 2 * static_cast<int32_t>(f.index[n]);
  int32_t b = f.hdr.block_size;
  if (b != 0) {
    int32_t block = offset / b;
    offset %= b;
    if (block != f.block) {
      if (f.handle < 0) return nullptr;
      f.block = -1;  // nothing valid until the read succeeds
      int32_t pos = (block + f.hdr.first_block) * b;
      if (core::dseek(f.handle, pos, 0) != pos) return nullptr;
      int got = core::dread(f.handle, f.text, static_cast<int>(b));
      if (got < 0) return nullptr;
      std::memset(f.text + got, 0, sizeof f.text - static_cast<size_t>(got));
      f.text_bytes = static_cast<int16_t>(got);
      f.block = static_cast<int16_t>(block);
    }
  }
  offset &= ~1;
  // An entry outside the text held in memory is no message.
  if (offset >= f.text_bytes) return nullptr;
  return reinterpret_cast<const char*>(f.text + offset);
}

}  // namespace

const char* lmsyn(int number) {
  MsgCtl& m = MSGCTL;
  if (number < 0) return nullptr;
  if (number == m.cache_number) return m.cache;
  const char* text;
  if (number >= 2000) {
    if (!m.lib_loaded) {
      int status = 0;
      msglib_load(status, m.forced_row);
      if (status != 0) return nullptr;
    }
    text = find(m.lib, number % 2000);
  } else {
    text = find(m.prg, number);
  }
  if (text == nullptr) return nullptr;
  if (has_slot_escape(text)) {
    // Kept here, the text survives the block changes that filling its slots
    // may cause.
    size_t n = static_cast<size_t>(core::strnlen_safe(text, kMsgCacheBytes - 1));
    std::memcpy(m.cache, text, n);
    m.cache[n] = '\0';
    m.cache_number = static_cast<int16_t>(number);
    return m.cache;
  }
  return text;
}

}  // namespace ui
