// Selection of the DOS implementation in use, and the error bookkeeping of
// the real one: errno values become DOS error codes with the extended
// details of function 59h, and hardware-like failures go through the
// critical-error hook first.
#include <cerrno>

#include "host/dos/dos_real.h"

namespace host {
namespace {

RealDos g_real;
Dos* g_active = nullptr;
ExtError g_last;
CriticalHandler g_critical = nullptr;

}  // namespace

Dos& dos() { return g_active ? *g_active : g_real; }
void set_dos(Dos* d) { g_active = d; }
Dos& real_dos() { return g_real; }

void set_critical_handler(CriticalHandler h) { g_critical = h; }

ExtError ext_error_for(int code) {
  // Classes: 1 out of resource, 3 authorization, 5 hardware, 7 application,
  // 8 not found, 10 locked, 11 media, 12 already exists, 13 unknown.
  // Actions: 2 retry later, 3 re-enter input, 4 abort, 7 retry after the
  // user acted.  Loci: 1 unknown, 2 block device, 4 serial device.
  ExtError e;
  e.code = static_cast<int16_t>(code);
  auto set = [&](int cls, int action, int locus) {
    e.cls = static_cast<int16_t>(cls);
    e.action = static_cast<int16_t>(action);
    e.locus = static_cast<int16_t>(locus);
  };
  switch (code) {
    case 0: set(0, 0, 0); break;
    case kErrFileNotFound:
    case kErrPathNotFound:
    case kErrInvalidDrive:
    case kErrNoMoreFiles: set(8, 3, 2); break;
    case kErrTooManyOpen: set(1, 4, 1); break;
    case kErrAccessDenied:
    case kErrCurrentDirectory: set(3, 3, 2); break;
    case kErrNotSameDevice: set(13, 3, 2); break;
    case kErrWriteProtect: set(11, 7, 2); break;
    case kErrWriteFault: set(11, 4, 2); break;
    case kErrGeneralFailure: set(13, 4, 1); break;
    case kErrSharingViolation:
    case kErrLockViolation: set(10, 2, 2); break;
    case kErrFileExists: set(12, 3, 2); break;
    default: set(7, 4, 1); break;  // invalid function, handle, access, data
  }
  return e;
}

ExtError RealDos::ext_error() { return g_last; }

namespace {
unsigned g_no_room = 0;
}  // namespace

unsigned no_room_count() { return g_no_room; }

namespace dosimpl {

int fail(int code) {
  g_last = ext_error_for(code);
  return -code;
}

int fail_critical(int code, int locus) {
  ExtError e = ext_error_for(code);
  e.locus = static_cast<int16_t>(locus);
  g_last = e;
  if (g_critical) {
    g_critical(e);
    return -kErrCriticalHandled;
  }
  return -code;
}

int fail_errno(int err, int missing) {
  switch (err) {
    case ENOENT: return fail(missing);
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return fail(kErrPathNotFound);
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ENOTEMPTY:
    case EEXIST:
    case ETXTBSY: return fail(kErrAccessDenied);
    case EMFILE:
    case ENFILE: return fail(kErrTooManyOpen);
    case EXDEV: return fail(kErrNotSameDevice);
    case EBADF: return fail(kErrInvalidHandle);
    case EAGAIN:
    case EBUSY: return fail(kErrSharingViolation);
    case ENOSPC:
    case EDQUOT:
    case EFBIG:  // past the file-size limit (SIGXFSZ is ignored): no room
      ++g_no_room;
      return fail_critical(kErrWriteFault, 2);
    case EIO:
    default: return fail_critical(kErrGeneralFailure, 2);
  }
}

}  // namespace dosimpl
}  // namespace host
