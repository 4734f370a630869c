// Loading the two message files: LIBRARY.MSG (the library's messages) and
// QDDEFINE.MSG (the program's).  A resident file (B = 0) is read whole; a
// paged file stays open with one block of B bytes in memory.  Every count
// and size read from the header is checked against the buffers first.
#include <cstring>
#include <string>

#include "core/doslayer.h"
#include "core/le.h"
#include "core/text.h"
#include "host/dos/dos.h"
#include "ui/input/input.h"
#include "ui/messages/message.h"
#include "ui/messages/msgctl.h"
#include "ui/screen/screen.h"

namespace ui {

void decode_msg_header(const uint8_t in[kMsgHeaderBytes], MsgHeader& h) {
  using core::get16;
  h.block_size = get16(in + 0);
  h.reserved1 = get16(in + 2);
  h.first_block = get16(in + 4);
  h.count = get16(in + 6);
  h.reserved2 = get16(in + 8);
  h.text_words = get16(in + 10);
  h.e_len = get16(in + 12);
  std::memcpy(h.e, in + 14, 20);
  h.w_len = get16(in + 34);
  std::memcpy(h.w, in + 36, 20);
  // The register lengths are used to copy from the 20-byte fields.
  if (h.e_len < 0) h.e_len = 0;
  if (h.e_len > 20) h.e_len = 20;
  if (h.w_len < 0) h.w_len = 0;
  if (h.w_len > 20) h.w_len = 20;
}

namespace {

constexpr char kLibName[] = "LIBRARY.MSG";

enum class Outcome { Loaded, NotFound, Unreadable };

// Forgets what the file held, closing a file left open by an earlier load.
void forget(MsgFile& f) {
  if (f.handle >= 0) (void)core::dclose(f.handle);
  f.handle = -1;
  f.loaded = 0;
  f.hdr = MsgHeader{};
  std::memset(f.index, 0, sizeof f.index);
  std::memset(f.text, 0, sizeof f.text);
  f.text_bytes = 0;
  f.block = 0;
}

Outcome load(MsgFile& f, const char* name, int namelen) {
  forget(f);
  MSGCTL.cache_number = -1;  // the cache may hold a text of the old file
  char full[80];
  int found = 1;
  pathfn(name, namelen, full, found);
  if (found != 0) return Outcome::NotFound;
  std::string path = core::trimmed(full, 80);
  int h = core::dopen(path.c_str(), host::kAccessRead | host::kShareDenyWrite);
  if (h < 0) return Outcome::Unreadable;

  auto fail = [&] {
    (void)core::dclose(h);
    forget(f);
    return Outcome::Unreadable;
  };

  uint8_t head[kMsgHeaderBytes];
  if (core::dread(h, head, kMsgHeaderBytes) != kMsgHeaderBytes) return fail();
  MsgHeader hdr;
  decode_msg_header(head, hdr);
  if (hdr.count < 0 || hdr.count > f.max_count) return fail();

  uint8_t raw_index[2 * (kPrgMaxCount + 1)];
  int index_bytes = 2 * (hdr.count + 1);
  if (core::dread(h, raw_index, index_bytes) != index_bytes) return fail();
  for (int i = 0; i <= hdr.count; ++i) f.index[i] = core::getu16(raw_index + 2 * i);

  if (hdr.block_size != 0) {
    // Paged: one block must fit the text buffer; the first block is a
    // position in the file.
    if (hdr.block_size < 0 || hdr.block_size > f.max_text || hdr.first_block < 0) return fail();
    hdr.reserved1 = 0;
    int32_t pos = static_cast<int32_t>(hdr.first_block) * hdr.block_size;
    if (core::dseek(h, pos, 0) != pos) return fail();
    int got = core::dread(h, f.text, hdr.block_size);
    if (got < 0) return fail();  // the last block of a file may be short
    f.text_bytes = static_cast<int16_t>(got);
    f.block = 0;
    f.handle = static_cast<int16_t>(h);
  } else {
    if (hdr.text_words < 0 || 2 * hdr.text_words > f.max_text) return fail();
    int bytes = 2 * hdr.text_words;
    if (core::dread(h, f.text, bytes) != bytes) return fail();
    f.text_bytes = static_cast<int16_t>(bytes);
    (void)core::dclose(h);
  }
  f.hdr = hdr;
  f.loaded = 1;
  return Outcome::Loaded;
}

void set_forced_row(int forced_row) {
  MSGCTL.forced_row = static_cast<int16_t>(forced_row >= 1 && forced_row <= 25 ? forced_row : 0);
}

void write_at_cursor(const char* text, int len) { wrtext(text, len); }

}  // namespace

void msglib_load(int& status, int forced_row) {
  set_forced_row(forced_row);
  MSGCTL.lib_loaded = 0;
  if (load(MSGCTL.lib, kLibName, 11) == Outcome::Loaded) {
    MSGCTL.lib_loaded = 1;
    MSGBUF[1] = static_cast<int16_t>(MSGCTL.lib.hdr.count + 2000);
    status = 0;
    return;
  }
  write_at_cursor("Unable to read system file: ", 28);
  write_at_cursor(kLibName, 11);
  newline();
  write_at_cursor("Press any key.", 14);
  spchin();
  status = -1;
}

void msgprg_load(int& status, int forced_row) {
  if (!MSGCTL.lib_loaded) {
    msglib_load(status, forced_row);
    if (status != 0) return;
  }
  set_forced_row(forced_row);
  Outcome r = load(MSGCTL.prg, MSGNAM, 12);
  if (r == Outcome::Loaded) {
    MSGBUF[0] = MSGCTL.prg.hdr.count;
    status = 0;
    return;
  }
  int len = core::lenb(MSGNAM, 12);
  msgvar_text(0, MSGNAM, len, 2251);
  errmsg2(r == Outcome::NotFound ? 2251 : 2252, 2035);
  status = -1;
}

}  // namespace ui
