// The DOS file calls of the engine: open, create, close, read, write, seek
// and delete, each recording a failure in DOSERR.
#include "core/doslayer.h"

#include "core/reset_registry.h"
#include "host/dos/dos.h"

namespace core {

DosErr DOSERR;

namespace {
bool g_noroom = false;          // a write came back short
unsigned g_no_room_seen = 0;    // the host's count of no-room failures then
}  // namespace

bool noroom() { return g_noroom || host::no_room_count() != g_no_room_seen; }
void clear_noroom() {
  g_noroom = false;
  g_no_room_seen = host::no_room_count();
}

void dos_fail(int code) {
  if (DOSERR.code == host::kErrCriticalHandled) {
    // The critical-error handler has already filled in the details.
    DOSERR.code = 0;
    return;
  }
  DOSERR.code = static_cast<int16_t>(code);
  if (DOSERR.version >= 3) {
    host::ExtError e = host::dos().ext_error();
    DOSERR.extended = e.code;
    DOSERR.cls = static_cast<int16_t>(e.cls & 0xFF);
    DOSERR.action = static_cast<int16_t>(e.action & 0xFF);
    DOSERR.locus = static_cast<int16_t>(e.locus & 0xFF);
  } else {
    DOSERR.extended = static_cast<int16_t>(code);
    DOSERR.cls = 0;
    DOSERR.action = 0;
    DOSERR.locus = 0;
  }
  DOSERR.flag = 0;
}

namespace {
// Passes a result through, recording a failure.
int checked(int r) {
  if (r < 0) dos_fail(-r);
  return r;
}
}  // namespace

int dopen(const char* name, int mode) {
  if (DOSERR.version < 3) mode &= 3;  // no sharing modes before DOS 3
  return checked(host::dos().open(name, mode));
}

int dcreat(const char* name, int attr) { return checked(host::dos().create(name, attr)); }

int dclose(int handle) { return checked(host::dos().close(handle)) < 0 ? -1 : 0; }

int dread(int handle, void* buf, int count) {
  return checked(host::dos().read(handle, buf, count));
}

int dwrite(int handle, const void* buf, int count) {
  int r = checked(host::dos().write(handle, buf, count));
  if (r >= 0 && r < count) g_noroom = true;  // DOS's sign of a full disk
  return r;
}

// On failure the low word is 0 and the high word holds minus the DOS error,
// so the result is negative and never looks like a landed position.
int32_t dseek(int handle, int32_t offset, int method) {
  int32_t pos = 0;
  int r = host::dos().seek(handle, offset, method, &pos);
  if (r < 0) {
    dos_fail(-r);
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(r)) << 16);
  }
  return pos;
}

int ddelet(const char* name) { return checked(host::dos().unlink(name)) < 0 ? -1 : 0; }

int dcommt(int handle) { return checked(host::dos().commit(handle)) < 0 ? -1 : 0; }

int drepla(const char* from, const char* to) {
  return checked(host::dos().replace(from, to)) < 0 ? -1 : 0;
}

void reset_doslayer() {
  DOSERR = DosErr{};
  DOSERR.version = host::kDosVersion;
  clear_noroom();
}

namespace {
const bool kResetRegistered = core::register_reset(core::Layer::kCore, "doslayer", reset_doslayer);
}  // namespace

}  // namespace core
