// dbchk_open and dbchk_close: the three files of a database opened for
// reading only, denying others write access, and read whole into memory.
// Nothing is created and nothing is written.
#include <cstring>
#include <string>

#include "host/dos/dos.h"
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

}  // namespace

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

bool dbchk_open(const char* name, int length, DbImage& img, std::string& why) {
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
    if (!chkred(h, img.file[d])) {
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
