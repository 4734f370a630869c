// Opening, creating, closing and deleting files named by blank-padded texts
// of up to 80 characters.
#include <cstring>

#include "core/doslayer.h"
#include "core/msgsink.h"
#include "core/text.h"
#include "host/dos/dos.h"

namespace core {

namespace {

constexpr int kNameLen = 80;

// The name without trailing blanks, NUL-terminated (it stops at a NUL too).
void dos_name(const char* name, char out[kNameLen + 1]) {
  int n = core::strnlen_safe(name, kNameLen);
  n = core::lenb(name, n);
  std::memcpy(out, name, static_cast<size_t>(n));
  std::memset(out + n, 0, static_cast<size_t>(kNameLen + 1 - n));
}

void opened(int r, int& handle, int& status) {
  if (r < 0) {
    if (r == -host::kErrTooManyOpen) core::errmsg(2048);
    status = 20;
    return;
  }
  handle = r;
  status = 0;
}

}  // namespace

void hdlopn(const char* name, int& handle, int mode, int& status) {
  char buf[kNameLen + 1];
  dos_name(name, buf);
  opened(dopen(buf, mode), handle, status);
}

void hdlmak(const char* name, int& handle, int mode, int& status) {
  char buf[kNameLen + 1];
  dos_name(name, buf);
  int r = dcreat(buf, 0);
  if (r >= 0) {
    (void)dclose(r);
    r = dopen(buf, mode);
  }
  opened(r, handle, status);
}

void rioclo(int handle, int& status) { status = dclose(handle) == 0 ? 0 : -1; }

void rdelf(char* name, int& status) {
  int n = core::lenb(name, core::strnlen_safe(name, kNameLen));
  status = 10;
  if (n < 1 || n > kNameLen - 1) return;
  char buf[kNameLen + 1];
  std::memcpy(buf, name, static_cast<size_t>(n));
  buf[n] = '\0';
  if (ddelet(buf) == 0) status = 0;
}

}  // namespace core
