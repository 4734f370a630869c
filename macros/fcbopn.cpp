// fcbopn: opens a file of the buffered sequential layer in one of four modes
// (create new, read, write replacing, read/write) and readies its control
// block.
#include <cstring>

#include "core/doslayer.h"
#include "core/text.h"
#include "host/dos/dos.h"
#include "macros/bfile.h"
#include "ui/messages/message.h"

namespace macros {

namespace {

constexpr int kNameField = 80;

// Creates `path`, closes it and opens it again with the access code.
int create_and_open(const char* path, int access) {
  int h = core::dcreat(path, 0);
  if (h < 0) return h;
  if (core::dclose(h) != 0) return -host::kErrGeneralFailure;
  return core::dopen(path, access);
}

}  // namespace

void fcbopn(const char* name, Fcb& fcb, uint8_t* buffer, int size, int mode, int access,
            int& status) {
  if (mode < 0 || mode > 3) {
    fcb.handle = -1;
    status = kBfBadMode;
    return;
  }
  fcb.buffer = buffer;
  fcb.size = static_cast<int16_t>(size);
  fcb.next = 1;
  fcb.bytes = 0;
  fcb.offset = 0;
  fcb.handle = -1;

  // The name is a blank-padded field of up to 80 characters; a shorter
  // NUL-terminated text is accepted too.  The DOS calls get a NUL-terminated
  // copy, so the caller's field is never written.
  int n = name ? core::strnlen_safe(name, kNameField) : 0;
  n = name ? core::lenb(name, n) : 0;
  if (n == 0) {
    status = kBfNoName;
    return;
  }
  char path[kNameField + 1];
  std::memcpy(path, name, static_cast<size_t>(n));
  path[n] = '\0';

  int h = core::dopen(path, access);
  if (h == -host::kErrTooManyOpen) {
    ui::errmsg(2048);
    status = kBfOpenFailed;
    return;
  }
  const bool exists = h >= 0;
  if (!exists && mode == 1) {
    status = kBfNotFound;
    return;
  }
  if (exists && mode == 0) {
    (void)core::dclose(h);
    status = kBfExisted;
    return;
  }

  status = kBfOk;
  if (!exists && mode == 3) status = kBfNotFound;
  bool need_create = !exists;
  if (exists && mode == 2) {
    status = kBfExisted;
    (void)core::dclose(h);
    (void)core::ddelet(path);
    need_create = true;
  }
  if (need_create) {
    h = create_and_open(path, access);
    if (h < 0) {
      if (h == -host::kErrTooManyOpen) ui::errmsg(2048);
      status = kBfOpenFailed;
      return;
    }
  }
  fcb.handle = static_cast<int16_t>(h);
}

}  // namespace macros
