// dbchk_open and dbchk_close: the three files of a database opened for
// reading only, denying others write access, and read whole into memory.
// Nothing is created and nothing is written.
#include <algorithm>
#include <cassert>
#include <cstring>
#include <string>

#include "host/dos/dos.h"
#include "storage/btree/btree.h"
#include "storage/commit/cmpswp.h"
#include "storage/check/dbchk.h"
#include "storage/files/dbfile.h"
#include "storage/files/dbfiles.h"
#include "storage/files/dbstate.h"
#include "core/doslayer.h"
#include "storage/files/fctl.h"
#include "core/text.h"

namespace storage {

namespace {

constexpr int kReadMode = host::kAccessRead | host::kShareDenyWrite;
constexpr int kChunk = 32768;

// True when the DOS name is a directory.
bool is_directory(const std::string& path) {
  if (path.empty()) return false;
  host::FindData fd;
  return host::dos().find_first(path.c_str(), host::kAttrDirectory, &fd) == 0 &&
         (fd.attr & host::kAttrDirectory) != 0;
}

// The block of a streamed file a window holds, and the windows: a few
// large ones for the row file, which the walks read from start to end; for
// the index file many of one node each, since a tree walk and its lists
// visit nodes all over the file.
int64_t block_of(int d) { return d == 3 ? kBtNodeBytes : 65536; }
size_t slots_of(int d) { return d == 3 ? 1024 : 16; }

}  // namespace

DbImage::DbImage(const DbImage& o) { *this = o; }

DbImage& DbImage::operator=(const DbImage& o) {
  if (this == &o) return *this;
  for (int d = 0; d < 4; ++d) {
    file[d] = o.file[d];
    present[d] = o.present[d];
    path[d] = o.path[d];
    streamed[d] = o.streamed[d];
    handle[d] = o.handle[d];
    length[d] = o.length[d];
    failed[d] = o.failed[d];
    win_[d].clear();
  }
  return *this;
}

DbImage::Window& DbImage::window(int d, int64_t at, int n) const {
  const int64_t b = block_of(d);
  std::vector<Window>& w = win_[d];
  if (w.empty()) w.resize(slots_of(d) + 1);
  if (at / b != (at + n - 1) / b) return w.back();
  return w[static_cast<size_t>(at / b) % slots_of(d)];
}

const uint8_t* DbImage::fill(int d, int64_t at, int n) const {
  assert(n >= 0 && at >= 0 && at + n <= length[d]);
  const int64_t b = block_of(d);
  Window& w = window(d, at, n);
  const bool span = &w == &win_[d].back();
  // A span starts where it is asked for and holds at least a block.
  const int64_t start = span ? at : at / b * b;
  const int64_t want = std::min(std::max<int64_t>(b, n), length[d] - start);
  if (w.data == nullptr || w.len < want) w.data = std::make_unique<uint8_t[]>(static_cast<size_t>(std::max(b, want)));
  w.at = start;
  w.len = want;
  int64_t done = 0;
  if (core::dseek(handle[d], static_cast<int32_t>(start), 0) != start) done = -1;
  while (done >= 0 && done < want) {
    int ask = static_cast<int>(std::min<int64_t>(want - done, kChunk));
    int got = core::dread(handle[d], w.data.get() + done, ask);
    if (got <= 0) break;
    done += got;
  }
  if (done < want) {
    // What could not be read reads as zeros; the caller reports the failure.
    failed[d] = true;
    std::memset(w.data.get(), 0, static_cast<size_t>(want));
  }
  return w.data.get() + (at - start);
}

bool dbstrm(DbImage& img, int d, int handle) {
  int32_t size = core::dseek(handle, 0, 2);
  if (size < 0) return false;
  img.file[d].clear();
  img.streamed[d] = true;
  img.handle[d] = handle;
  img.length[d] = size;
  return true;
}

bool chkred(int handle, std::vector<uint8_t>& out) {
  int32_t size = core::dseek(handle, 0, 2);
  if (size < 0 || core::dseek(handle, 0, 0) != 0) return false;
  out.assign(static_cast<size_t>(size), 0);
  size_t done = 0;
  while (done < out.size()) {
    size_t left = out.size() - done;
    int want = left < static_cast<size_t>(kChunk) ? static_cast<int>(left) : kChunk;
    int got = core::dread(handle, out.data() + done, want);
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

std::string dbwhy(int code, const std::string& what, bool change, const std::string& path) {
  switch (code) {
    case host::kErrFileNotFound:
      return what + " does not exist";
    case host::kErrPathNotFound:
      return what + ": no such directory";
    case host::kErrInvalidDrive:
      return what + ": no such drive";
    case host::kErrSharingViolation:
    case host::kErrLockViolation:
      return what + (change ? " is in use by another program" : " is being changed by another program");
    case host::kErrAccessDenied:
      if (is_directory(path)) return what + " is a directory, not a file";
      [[fallthrough]];
    case host::kErrWriteProtect:
      return what + (change ? " may not be changed" : " may not be read");
    default:
      return what + " cannot be " + (change ? "opened" : "read") + " (DOS error " + std::to_string(code) + ")";
  }
}

bool dbchk_open(const char* name, int length, DbImage& img, std::string& why, bool streamed) {
  dbchk_close();
  img = DbImage{};
  if (dbfnam(name, length) != 0) {
    why.assign(1, '"');
    why.append(name, static_cast<size_t>(length));
    why.append("\" is not a database name (up to 7 characters, no extension)");
    return false;
  }
  int16_t* handles[4] = {nullptr, &F1CTL.handle, &F2CTL.handle, &F3CTL.handle};
  for (int d = 1; d <= 3; ++d) {
    img.path[d] = dbfile(static_cast<char>('0' + d));
    std::string what = "the " + std::string(kDbFileWhat[d]) + " " + img.path[d];
    int h = core::dopen(img.path[d].c_str(), kReadMode);
    if (h < 0) {
      // A database whose index file is missing opens (the program creates
      // it empty); the check reads it as empty and creates nothing.
      if (d == 3 && -h == host::kErrFileNotFound) continue;
      why = dbwhy(-h, what, false, img.path[d]);
      dbchk_close();
      return false;
    }
    *handles[d] = static_cast<int16_t>(h);
    // Under the hold on the catalog: the files of a compaction that has
    // committed but not finished its swap are never read.
    CmpMarker m;
    if (d == 1 && cmpseen(m) != CmpSeen::kNone) {
      why = "an interrupted compaction is not finished (run qddefine --compact " +
            std::string(name, static_cast<size_t>(length)) + " again or open the database in the program)";
      dbchk_close();
      return false;
    }
    if (streamed && d > 1 ? !dbstrm(img, d, h) : !chkred(h, img.file[d])) {
      why = what + " cannot be read";
      dbchk_close();
      return false;
    }
    img.present[d] = true;
  }
  set_digit('1');
  return true;
}

void dbchk_close() {
  (void)close_handle(F2CTL.handle);
  (void)close_handle(F3CTL.handle);
  (void)close_handle(F1CTL.handle);
  if (DBPATH.digit_pos >= 1) set_digit('1');
}

}  // namespace storage
