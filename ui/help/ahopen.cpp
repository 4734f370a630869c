// ahopen: opens the help file (current directory, then PATH) and loads its
// index: block 1, and block 2 when all 102 entries of block 1 are used.
#include "core/doslayer.h"
#include "core/text.h"
#include "host/dos/dos.h"
#include "ui/help/help.h"
#include "ui/messages/message.h"

namespace ui {

namespace {

constexpr int kEntries = 102;

// Number of the first empty entry (0 when all are used).
int first_empty(const uint8_t* index) {
  for (int i = 1; i <= kEntries; ++i) {
    const uint8_t* code = index + (i - 1) * 6;
    if (code[0] == 0 && code[1] == 0) return i;
  }
  return 0;
}

}  // namespace

void ahopen() {
  HlpCtl& h = HLPCTL;
  if (h.handle >= 0) (void)core::dclose(h.handle);
  h.handle = -1;
  h.count = -1;
  h.block = 0;
  HLPBLOCKS = 0;

  char full[80];
  int status = 1;
  pathfn(h.name, h.name_len, full, status);
  if (status != 0) return;
  char path[81];
  int n = core::lenb(full, 80);
  for (int i = 0; i < n; ++i) path[i] = full[i];
  path[n] = '\0';
  int handle = core::dopen(path, host::kAccessRead | host::kShareDenyNone);
  if (handle < 0) return;

  int32_t size = core::dseek(handle, 0, 2);
  core::rioin(handle, 1, h.index, 1024, status);
  if (status != 0 || size < 1024) {
    (void)core::dclose(handle);
    return;
  }
  h.handle = static_cast<int16_t>(handle);
  HLPBLOCKS = size / 1024;
  h.block = 1;
  int empty = first_empty(h.index);
  if (empty > 0) {
    h.count = static_cast<int16_t>(empty);
    return;
  }
  core::rioin(handle, 2, h.index, 1024, status);
  if (status != 0) {
    h.count = kEntries + 1;  // only block 1 can be used
  } else {
    empty = first_empty(h.index);
    h.count = static_cast<int16_t>(empty > 0 ? kEntries + empty : 2 * kEntries);
  }
  core::rioin(handle, 1, h.index, 1024, status);
  if (status != 0) {
    (void)core::dclose(handle);
    h.handle = -1;
    h.count = -1;
    h.block = 0;
    return;
  }
  h.block = 1;
}

}  // namespace ui
