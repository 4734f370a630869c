// dbmake: creates a new database: the catalog file with its header, zeroed
// reserved bytes and settings record, and a row file and an index file of
// one zero byte each.  Files that already exist are never emptied.
#include "core/dbstat.h"
#include "core/doslayer.h"
#include "core/pool.h"
#include "core/text.h"
#include "host/dos.h"
#include "storage/dbfile.h"
#include "storage/dbfiles.h"
#include "storage/dbstate.h"
#include "storage/fctl.h"

namespace storage {

namespace {

bool create_file(char digit, int16_t& handle) {
  set_digit(digit);
  int h = -1, status = 0;
  hdlmak(DBPATH.path, h, kDbMode, status);
  if (status != 0) {
    // The name was free: whatever the create left behind is ours.
    int st = 0;
    rdelf(DBPATH.path, st);
    return false;
  }
  handle = static_cast<int16_t>(h);
  return true;
}

bool write_zeros(int handle, int count) {
  static const uint8_t kZeros[kReservedBytes] = {};
  return dwrite(handle, kZeros, count) == count;
}

// Removes every file this call created; all handles end at -1.
int failed() {
  const struct {
    char digit;
    int16_t* handle;
  } files[] = {{'1', &F1CTL.handle}, {'2', &F2CTL.handle}, {'3', &F3CTL.handle}};
  for (const auto& f : files) {
    if (*f.handle < 0) continue;
    (void)close_handle(*f.handle);
    set_digit(f.digit);
    int status = 0;
    rdelf(DBPATH.path, status);
  }
  set_digit('1');
  dbinit();
  // A pool failure keeps its own status; every other failure is a file's.
  if (DBSTAT == 0) DBSTAT = kDbFileFailed;
  return 1;
}

}  // namespace

int dbmake(const char* name, int length) {
  if (DBSTATE.open_flag & 1) dbclos();
  DBSTAT = 0;
  dbinit();
  if (dbfnam(name, length) != 0) return 2;

  // Any of the three names taken (a damaged or foreign catalog, a file held
  // by another program): refuse without touching anything.
  if (!file_absent('1') || !file_absent('2') || !file_absent('3')) {
    set_digit('1');
    DBSTAT = kDbFileFailed;
    return 1;
  }

  if (!create_file('1', F1CTL.handle)) return failed();
  if (!create_file('2', F2CTL.handle) || !write_zeros(F2CTL.handle, 1)) return failed();
  DBSTAT = 0;
  blkdef(1, kWindowWords, 1);
  if (DBSTAT != 0) return failed();
  if (f1writ(0, blkptr(1), kTransferBytes) != 0) return failed();
  if (!write_zeros(F1CTL.handle, kReservedBytes) || !write_zeros(F1CTL.handle, kLockBytes))
    return failed();
  if (f1writ(2, blkptr(1), kTransferBytes) != 0) return failed();
  if (!create_file('3', F3CTL.handle) || !write_zeros(F3CTL.handle, 1)) return failed();
  set_digit('1');
  DBSTATE.open_flag = 1;
  DBSTAT = 0;
  return 0;
}

}  // namespace storage
