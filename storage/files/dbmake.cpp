// dbmake: creates a new database: the catalog file with its header, zeroed
// reserved bytes and settings record, and a row file and an index file of
// one zero byte each.  Files that already exist are never emptied.
#include <string>

#include "core/dbstat.h"
#include "core/doslayer.h"
#include "core/pool.h"
#include "core/text.h"
#include "host/dos/dos.h"
#include "storage/check/dbchk.h"
#include "storage/files/dbfile.h"
#include "storage/files/dbfiles.h"
#include "storage/files/dbstate.h"
#include "storage/files/fctl.h"
#include "storage/catalog/catfile.h"

namespace storage {

namespace {

bool create_file(char digit, int16_t& handle) {
  set_digit(digit);
  int h = -1, status = 0;
  core::hdlmak(DBPATH.path, h, core::kDbMode, status);
  if (status != 0) {
    // The name was free: whatever the create left behind is ours.  The
    // create's failure stays the one DOSERR holds.
    const core::DosErr kept = core::DOSERR;
    int st = 0;
    core::rdelf(DBPATH.path, st);
    core::DOSERR = kept;
    return false;
  }
  handle = static_cast<int16_t>(h);
  return true;
}

bool write_zeros(int handle, int count) {
  static const uint8_t kZeros[kReservedBytes] = {};
  return core::dwrite(handle, kZeros, count) == count;
}

// Removes every file this call created; all handles end at -1.  `why` is
// the reason the create leaves.
int failed(const std::string& why) {
  const struct {
    char digit;
    int16_t* handle;
  } files[] = {{'1', &F1CTL.handle}, {'2', &F2CTL.handle}, {'3', &F3CTL.handle}};
  for (const auto& f : files) {
    if (*f.handle < 0) continue;
    (void)close_handle(*f.handle);
    set_digit(f.digit);
    int status = 0;
    core::rdelf(DBPATH.path, status);
  }
  set_digit('1');
  dbinit();
  set_open_why(why);
  // A pool failure keeps its own status; every other failure is a file's.
  if (core::DBSTAT == 0) core::DBSTAT = core::kDbFileFailed;
  return 1;
}

// A file could not be created: DOS says why.
int not_created(char digit) { return failed(file_why(digit, true)); }

// A write to the new file with `digit` fell short.
int not_written(char digit) {
  return failed(core::noroom() ? "the disk is full"
                         : std::string("the ") + kDbFileWhat[digit - '0'] + " " + dbfile(digit) +
                               " cannot be written");
}

}  // namespace

int dbmake(const char* name, int length) {
  if (DBSTATE.open_flag & 1) dbclos();
  core::DBSTAT = 0;
  dbinit();
  set_open_why("");
  if (dbfnam(name, length) != 0) return 2;

  // Any of the three names taken (a damaged or foreign catalog, a file held
  // by another program): refuse without touching anything.
  for (char d : {'1', '2', '3'}) {
    if (file_absent(d)) continue;
    set_open_why(std::string("the ") + kDbFileWhat[d - '0'] + " " + dbfile(d) + " exists already");
    set_digit('1');
    core::DBSTAT = core::kDbFileFailed;
    return 1;
  }

  core::clear_noroom();
  if (!create_file('1', F1CTL.handle)) return not_created('1');
  if (!create_file('2', F2CTL.handle)) return not_created('2');
  if (!write_zeros(F2CTL.handle, 1)) return not_written('2');
  core::DBSTAT = 0;
  core::blkdef(1, kWindowWords, 1);
  if (core::DBSTAT != 0) return failed("");
  if (f1writ(0, core::blkptr(1), kTransferBytes) != 0) return not_written('1');
  if (!write_zeros(F1CTL.handle, kReservedBytes) || !write_zeros(F1CTL.handle, kLockBytes))
    return not_written('1');
  if (f1writ(2, core::blkptr(1), kTransferBytes) != 0) return not_written('1');
  if (!create_file('3', F3CTL.handle)) return not_created('3');
  if (!write_zeros(F3CTL.handle, 1)) return not_written('3');
  set_digit('1');
  DBSTATE.open_flag = 1;
  core::DBSTAT = 0;
  return 0;
}

}  // namespace storage
