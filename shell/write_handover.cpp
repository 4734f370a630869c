// write_handover and hand_back: the hand-back to a calling program.  The
// hand-over file gets the database name, the database state, the colours,
// the macros and the name of the program to run next; then the process ends
// with exit code 3 or 4.  Record 3 carries both passwords as the calling
// programs expect them, so a file this program creates is readable by its
// owner only, and none of its bytes are shown anywhere.
#include <cstring>

#include "host/dos/dos.h"
#include "host/session.h"
#include "macros/macro.h"
#include "shell/define.h"
#include "shell/globals.h"
#include "shell/handover.h"
#include "storage/files/dbstate.h"
#include "core/doslayer.h"
#include "ui/help/help.h"
#include "ui/screen/screen.h"

namespace shell {

namespace {

static_assert(storage::kDbPathBytes == 82 && storage::kDbStateHandoverBytes == 54);
static_assert(core::kColorsHandoverBytes == 8 && macros::kMacTabBytes == 758);

struct HandoverFile {
  int handle = -1;
  bool created = false;
  HandoverHeader header;
  int32_t end = kHandoverHeaderBytes;  // where appended records go

  ~HandoverFile() { header = HandoverHeader{}; }

  // Writes record `rec` where it was when it had this length, else at the
  // end of the file, and enters it in the header.
  bool put(int rec, const uint8_t* data, int len) {
    int32_t& at = header.offset[rec - 1];
    int16_t& size = header.length[rec - 1];
    int32_t to = at;
    if (created || to < kHandoverHeaderBytes || size != len) {
      to = end;
      end += len;
    }
    if (core::dseek(handle, to, 0) != to) return false;
    if (core::dwrite(handle, data, len) != len) return false;
    at = to;
    size = static_cast<int16_t>(len);
    return true;
  }

  bool write_header() {
    uint8_t image[kHandoverHeaderBytes];
    encode_handover_header(header, image);
    return core::dwrite(handle, image, kHandoverHeaderBytes) == kHandoverHeaderBytes;
  }
};

bool open_or_create(const char* name, HandoverFile& f) {
  if ((HANDOV.flags & 1) == 0) {
    f.handle = core::dcreat(name, host::kAttrOwnerOnly);
    if (f.handle < 0) return false;
    f.created = true;
    f.header.magic = kHandoverMagic;
    return f.write_header();
  }
  f.handle = core::dopen(name, host::kAccessReadWrite | host::kShareDenyAll);
  if (f.handle < 0) return false;
  // The caller's file is about to hold the passwords: owner-only as well.
  if (host::owner_only(f.handle) != 0) return false;
  uint8_t image[kHandoverHeaderBytes];
  if (core::dread(f.handle, image, kHandoverHeaderBytes) != kHandoverHeaderBytes) return false;
  f.header = decode_handover_header(image);
  if (f.header.magic != kHandoverMagic) return false;
  int32_t size = core::dseek(f.handle, 0, 2);
  if (size < kHandoverHeaderBytes) return false;
  f.end = size;
  return true;
}

bool write_records(HandoverFile& f, int code) {
  uint8_t path[storage::kDbPathBytes];
  storage::encode_dbpath(path);
  uint8_t state[storage::kDbStateBytes];
  storage::encode_dbstate(state);
  uint8_t colors[core::kColorsHandoverBytes];
  encode_colors(colors);
  uint8_t macs[macros::kMacTabBytes];
  macros::encode_mactab(macs);
  uint8_t next[80];
  std::memset(next, ' ', sizeof next);
  std::memcpy(next, core::keyword(code == 3 ? 65 : 68), 8);

  bool ok = f.put(2, path, storage::kDbPathBytes) &&
            f.put(3, state, storage::kDbStateHandoverBytes) &&
            f.put(18, colors, core::kColorsHandoverBytes) && f.put(19, macs, macros::kMacTabBytes) &&
            f.put(1, next, kNextProgramBytes);
  std::memset(state, 0, sizeof state);
  if (!ok) return false;
  if (core::dseek(f.handle, 0, 0) != 0) return false;
  return f.write_header();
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
  if (f.handle >= 0 && core::dclose(f.handle) != 0) ok = false;
  // A file this call created and could not complete is not left behind.
  if (!ok && f.created) (void)core::ddelet(path);
  return ok;
}

void hand_back(int code) {
  if (write_handover(code)) {
    if ((macros::MACCTL.recording & 1) != 0) macros::close_recording();
    ui::apxclr(1, 25);
    if (host::break_handler_installed()) host::restore_break_handler();
    throw core::ProgramExit{code};
  }
  ui::beep();
  ui::apxhlp(code == 3 ? "453" : "463", 0, 0, 0);
}

}  // namespace shell
