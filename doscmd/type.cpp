// type: shows a text file on the listing lines, a page at a time, each line
// without its trailing blanks and cut at the listing width.  It shows one
// file: a wildcard or a directory name is refused with a message that says
// so.
#include <cstring>

#include "core/text.h"
#include "doscmd/cmdguard.h"
#include "doscmd/doscmd.h"
#include "macros/bfile.h"
#include "storage/files/dbstate.h"
#include "ui/messages/message.h"

namespace doscmd {

namespace {

constexpr int kBlockWords = 392;  // control block 16, file buffer 512, line 256
constexpr int kBufferAt = 16;
constexpr int kLineAt = 16 + 512;
constexpr int kLineMax = 256;

// Closes the file on every way out.
struct FileGuard {
  macros::Fcb fcb;
  ~FileGuard() {
    if (fcb.handle >= 0) (void)macros::fcbclo(fcb);
  }
};

}  // namespace

void type() {
  if (CMDOPS.count != 2) {
    operr();
    return;
  }
  if (!namecheck(1)) return;
  storage::FSpec& fs = storage::FSPEC;
  core::setfield(fs.full, 80, operand(1), oplen(1));
  const int named = core::lenb(fs.full, 80);
  if (wcfn(fs.full, named)) {
    ui::errmsg(2293);
    return;
  }
  {
    host::FindData fd;
    if (frstfx(fd, cstr80(fs.full).c_str(), 0xFF) == 0 && !is_device(fd) &&
        (fd.attr & host::kAttrDirectory) != 0) {
      ui::msgvar_text(0, fs.full, named, 2294);
      ui::errmsg(2294);
      return;
    }
  }

  PoolBlock block;
  core::nxtblk(block.block, kBlockWords, 1);
  if (block.block == 0 || core::blkptr(block.block) == nullptr) {
    block.block = 0;
    slot_number(0, 2LL * kBlockWords, 2257);
    ui::errmsg(2257);
    return;
  }
  FileGuard file;
  int status = 0;
  macros::fcbopn(fs.full, file.fcb, core::blkptr(block.block) + kBufferAt, 512, 1, 32, status);
  if (status != 0 || file.fcb.handle < 0) {
    ui::errmsg(2077);
    return;
  }
  int width = LSTCTL.width;
  if (width < 1) width = 1;
  if (width > kLineMax) width = kLineMax;
  int lines = 0;
  for (;;) {
    // The pool may have moved while a key was awaited.
    uint8_t* base = core::blkptr(block.block);
    file.fcb.buffer = base + kBufferAt;
    char* line = reinterpret_cast<char*>(base + kLineAt);
    int st = 0;
    readh(file.fcb, line, width, st);
    if (st != 0) break;
    int shown = core::lenb(line, width);
    if (shown < 1) shown = 1;
    ++lines;
    if (LSTCTL.page > 0 && lines > LSTCTL.page) {
      int answer = 1;
      ui::rmcont(answer);
      if (answer == 0) break;
      lines = 1;
      base = core::blkptr(block.block);
      line = reinterpret_cast<char*>(base + kLineAt);
    }
    ui::kelout(line, shown);
    ui::rmcrlf();
  }
}

}  // namespace doscmd
