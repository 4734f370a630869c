// write_handover and hand_back: the hand-back to a calling program.  The
// hand-over file gets the database name, the database state, the colours,
// the macros and the name of the program to run next; then the process ends
// with exit code 3 or 4.  Record 3 carries both passwords as the calling
// programs expect them, so a file this program creates is readable by its
// owner only, and none of its bytes are shown anywhere.
#include <cstring>

#include "host/dos.h"
#include "host/session.h"
#include "macros/macro.h"
#include "shell/define.h"
#include "shell/globals.h"
#include "storage/dbstate.h"
#include "core/doslayer.h"
#include "ui/help.h"
#include "ui/screen.h"
#include "core/le.h"

namespace shell {

namespace {

constexpr int kMagic = 200;
constexpr int kRecords = 64;
constexpr int kHeaderBytes = 2 + 4 * kRecords + 2 * kRecords;
static_assert(kHeaderBytes == 386);
constexpr int kRecord1Bytes = 28;
static_assert(storage::kDbPathBytes == 82 && storage::kDbStateHandoverBytes == 54);
static_assert(kColorsHandoverBytes == 8 && macros::kMacTabBytes == 758);

struct HandoverFile {
  int handle = -1;
  bool created = false;
  uint8_t header[kHeaderBytes] = {};
  int32_t end = kHeaderBytes;  // where appended records go

  ~HandoverFile() { std::memset(header, 0, sizeof header); }

  // Writes record `rec` where it was when it had this length, else at the
  // end of the file, and enters it in the header.
  bool put(int rec, const uint8_t* data, int len) {
    uint8_t* off = header + 2 + 4 * (rec - 1);
    uint8_t* size = header + 2 + 4 * kRecords + 2 * (rec - 1);
    int32_t at = values::get32(off);
    if (created || at < kHeaderBytes || values::get16(size) != len) {
      at = end;
      end += len;
    }
    if (storage::dseek(handle, at, 0) != at) return false;
    if (storage::dwrite(handle, data, len) != len) return false;
    values::put32(off, at);
    values::put16(size, len);
    return true;
  }
};

bool open_or_create(const char* name, HandoverFile& f) {
  if ((HANDOV.flags & 1) == 0) {
    f.handle = storage::dcreat(name, host::kAttrOwnerOnly);
    if (f.handle < 0) return false;
    f.created = true;
    values::put16(f.header, kMagic);
    return storage::dwrite(f.handle, f.header, kHeaderBytes) == kHeaderBytes;
  }
  f.handle = storage::dopen(name, host::kAccessReadWrite | host::kShareDenyAll);
  if (f.handle < 0) return false;
  // The caller's file is about to hold the passwords: owner-only as well.
  if (host::owner_only(f.handle) != 0) return false;
  if (storage::dread(f.handle, f.header, kHeaderBytes) != kHeaderBytes) return false;
  if (values::get16(f.header) != kMagic) return false;
  int32_t size = storage::dseek(f.handle, 0, 2);
  if (size < kHeaderBytes) return false;
  f.end = size;
  return true;
}

bool write_records(HandoverFile& f, int code) {
  uint8_t path[storage::kDbPathBytes];
  storage::encode_dbpath(path);
  uint8_t state[storage::kDbStateBytes];
  storage::encode_dbstate(state);
  uint8_t colors[kColorsHandoverBytes];
  const int16_t words[4] = {COLORS.fg, COLORS.bg16, COLORS.attr, COLORS.method};
  for (int k = 0; k < 4; ++k) values::put16(colors + 2 * k, words[k]);
  uint8_t macs[macros::kMacTabBytes];
  macros::encode_mactab(macs);
  uint8_t next[80];
  std::memset(next, ' ', sizeof next);
  std::memcpy(next, keyword(code == 3 ? 65 : 68), 8);

  bool ok = f.put(2, path, storage::kDbPathBytes) &&
            f.put(3, state, storage::kDbStateHandoverBytes) &&
            f.put(18, colors, kColorsHandoverBytes) && f.put(19, macs, macros::kMacTabBytes) &&
            f.put(1, next, kRecord1Bytes);
  std::memset(state, 0, sizeof state);
  if (!ok) return false;
  if (storage::dseek(f.handle, 0, 0) != 0) return false;
  return storage::dwrite(f.handle, f.header, kHeaderBytes) == kHeaderBytes;
}

}  // namespace

bool write_handover(int code) {
  HANDOV.file[sizeof HANDOV.file - 1] = '\0';
  const char* name = HANDOV.file;
  size_t n = std::strlen(name);
  while (n > 0 && name[n - 1] == ' ') --n;
  if (n == 0) return false;  // no hand-over file was named
  char path[sizeof HANDOV.file];
  std::memcpy(path, name, n);
  path[n] = '\0';

  HandoverFile f;
  bool ok = open_or_create(path, f) && write_records(f, code);
  if (f.handle >= 0 && storage::dclose(f.handle) != 0) ok = false;
  // A file this call created and could not complete is not left behind.
  if (!ok && f.created) storage::ddelet(path);
  return ok;
}

void hand_back(int code) {
  if (write_handover(code)) {
    if ((macros::MACCTL.recording & 1) != 0) macros::close_recording();
    ui::apxclr(1, 25);
    if (host::break_handler_installed()) host::restore_break_handler();
    throw ProgramExit{code};
  }
  ui::beep();
  ui::apxhlp(code == 3 ? "453" : "463", 0, 0, 0);
}

}  // namespace shell
