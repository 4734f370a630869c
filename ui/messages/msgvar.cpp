// The ten variable slots of the message language: setting a slot from a
// text, a 16-bit integer, a typed value or the raw text of a message, kept
// in a 200-byte pool that is compacted whenever a slot is freed.
#include <cstring>
#include <string>

#include "core/shared.h"
#include "core/text.h"
#include "ui/messages/message.h"
#include "ui/messages/msgctl.h"

namespace ui {
namespace {

// Installed once by the values subsystem; not part of the message records,
// so reset_messages leaves it in place.
TypedFormatter g_formatter = nullptr;

// Display widths of the data types 1..7 when no formatter is installed.
constexpr int kTypeWidth[8] = {0, 10, 8, 8, 30, 20, 26, 22};

void free_slot(int i) {
  MsgCtl& m = MSGCTL;
  MsgSlot& s = m.slot[i];
  if (s.offset >= 0) {
    int size = s.len + 1;
    int tail = m.pool_fill - s.offset - size;
    if (tail > 0) std::memmove(m.pool + s.offset, m.pool + s.offset + size, static_cast<size_t>(tail));
    m.pool_fill = static_cast<int16_t>(m.pool_fill - size);
    std::memset(m.pool + m.pool_fill, 0, static_cast<size_t>(kMsgPoolBytes - m.pool_fill));
    for (MsgSlot& o : m.slot)
      if (o.offset > s.offset) o.offset = static_cast<int16_t>(o.offset - size);
  }
  s.offset = -1;
  s.len = 0;
  s.owner = 0;
  s.row = s.col = 0;
}

void store(int i, const char* value, int len, char letter, int owner) {
  MsgCtl& m = MSGCTL;
  MsgSlot& s = m.slot[i];
  s.attr = (letter == 0 || letter == ' ')
               ? 0
               : attr_modify(static_cast<uint8_t>(core::COLORS.attr), letter);
  if (value == nullptr) len = 0;
  if (len >= kMsgPoolBytes) {  // can never fit: the slot stays empty
    free_slot(i);
    return;
  }
  char text[kMsgPoolBytes];
  if (len > 0) std::memcpy(text, value, static_cast<size_t>(len));
  int size = len + 1;
  if (s.offset >= 0 && s.len == len) {
    std::memcpy(m.pool + s.offset, text, static_cast<size_t>(len));
    m.pool[s.offset + len] = '\0';
    s.owner = static_cast<int16_t>(owner);
    return;
  }
  free_slot(i);
  for (int k = 0; k < kMsgSlots && m.pool_fill + size >= kMsgPoolBytes; ++k)
    if (m.slot[k].offset >= 0 && m.slot[k].owner != owner) free_slot(k);
  if (m.pool_fill + size >= kMsgPoolBytes) return;
  s.offset = m.pool_fill;
  std::memcpy(m.pool + s.offset, text, static_cast<size_t>(len));
  m.pool[s.offset + len] = '\0';
  m.pool_fill = static_cast<int16_t>(m.pool_fill + size);
  s.len = static_cast<int16_t>(len);
  s.owner = static_cast<int16_t>(owner);
}

// Right-justified decimal in `width` characters; "*" in the first position
// when the number does not fit.
int format_int(long long v, int width, char* out) {
  std::string d = std::to_string(v);
  int n = static_cast<int>(d.size());
  if (n <= width) {
    core::blank(out, width - n);
    std::memcpy(out + width - n, d.data(), static_cast<size_t>(n));
  } else {
    out[0] = '*';
    std::memcpy(out + 1, d.data() + n - (width - 1), static_cast<size_t>(width - 1));
  }
  return width;
}

}  // namespace

void set_typed_formatter(TypedFormatter f) { g_formatter = f; }

void msgvar(int slot, const void* value, int lentype, char attr, int owner) {
  if (slot < 0 || slot >= kMsgSlots) return;
  if (lentype >= 0) {
    store(slot, static_cast<const char*>(value), lentype, attr, owner);
    return;
  }
  char out[kMsgResultMax + 1];
  int len = 0;
  if (lentype == -15) {
    int16_t v = 0;
    if (value != nullptr) std::memcpy(&v, value, sizeof v);
    len = format_int(v, 6, out);
  } else if (lentype >= -7) {
    int type = -lentype;
    if (g_formatter != nullptr && value != nullptr) {
      len = g_formatter(type, value, out);
      if (len < 0) len = 0;
      if (len > kMsgResultMax) len = kMsgResultMax;
    } else if (type == 1) {
      int32_t v = 0;
      if (value != nullptr) std::memcpy(&v, value, sizeof v);
      len = format_int(v, kTypeWidth[1], out);
    } else {
      len = kTypeWidth[type];
      core::blank(out, len);
    }
  } else {
    return;  // not a length or a type code
  }
  store(slot, out, len, attr, owner);
}

void msgvrm(int slot, int number, char attr, int owner) {
  if (slot < 0 || slot >= kMsgSlots) return;
  const char* raw = lmsyn(number);
  if (raw == nullptr) raw = "";
  store(slot, raw, core::strnlen_safe(raw, kMsgPoolBytes), attr, owner);
}

void msgvar_text(int slot, const char* text, int len, int owner) {
  msgvar(slot, text, len < 0 ? 0 : len, 0, owner);
}

void msgvar_int(int slot, int value, int owner) {
  if (slot < 0 || slot >= kMsgSlots) return;
  char out[8];
  int len = format_int(value, 6, out);
  store(slot, out, len, 0, owner);
}

}  // namespace ui
