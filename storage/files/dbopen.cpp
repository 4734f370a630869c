// dbopen: opens an existing database: the catalog file with its header,
// settings record and catalogs, then the row file and the index file (an
// index file that does not exist yet is created empty), and checks the
// catalog against itself and the files (opnchk): a database that fails the
// check is open for reading only.
#include <cstdint>
#include <initializer_list>
#include <string>

#include "core/dbstat.h"
#include "core/doslayer.h"
#include "core/msgsink.h"
#include "core/pool.h"
#include "host/dos/dos.h"
#include "storage/catalog/catalog.h"
#include "storage/commit/cmpswp.h"
#include "storage/check/dbchk.h"
#include "storage/check/dbdamg.h"
#include "storage/files/dbfile.h"
#include "storage/files/dbfiles.h"
#include "storage/files/dbstate.h"
#include "storage/files/fctl.h"
#include "storage/catalog/catfile.h"

namespace storage {

namespace {

// The catalog records before the catalog is read (large: kept here).
RelTab g_blank_rel;
AttTab g_blank_att;

bool open_file(char digit, int16_t& handle) {
  set_digit(digit);
  int h = -1, status = 0;
  core::hdlopn(DBPATH.path, h, core::kDbMode, status);
  if (status != 0) return false;
  handle = static_cast<int16_t>(h);
  return true;
}

bool read_catalog() {
  core::DBSTAT = 0;
  core::blkdef(1, kWindowWords, 1);
  if (core::DBSTAT != 0) return false;
  for (int s : {0, 2, 6, 7})
    if (f1read(s, core::blkptr(1), kTransferBytes) != 0) return false;
  return true;
}

// The row file must hold every byte the catalog says is in use: a shorter
// file would leave rows unreadable and new rows appended past a gap.
bool row_file_holds_end() {
  int32_t size = core::dseek(F2CTL.handle, 0, 2);
  if (size < 0 || size < F2CTL.end) return false;
  return core::dseek(F2CTL.handle, 0, 0) == 0;
}

// Fails with `why` as the reason the open leaves.
int failed(const std::string& why = "") {
  set_open_why(why);
  // A pool failure keeps its own status; every other failure is a file's.
  if (core::DBSTAT == 0) core::DBSTAT = core::kDbFileFailed;
  (void)close_handle(F1CTL.handle);
  (void)close_handle(F2CTL.handle);
  (void)close_handle(F3CTL.handle);
  set_digit('1');
  dbinit();
  return 1;
}

// The file with `digit` could not be opened: DOS says why.
int not_opened(char digit) { return failed(file_why(digit, true)); }

// What the catalog file holds cannot be used: the check says why.
int unusable() {
  std::string why = catwhy();
  if (why.empty()) why = "the catalog file " + dbfile('1') + " cannot be read";
  return failed(why);
}

}  // namespace

int dbopen(const char* name, int length) {
  if (DBSTATE.open_flag & 1) dbclos();
  core::DBSTAT = 0;
  dbinit();
  cmprst();
  set_open_why("");
  if (dbfnam(name, length) != 0) return 2;
  g_blank_rel = RELTAB;
  g_blank_att = ATTTAB;

  // Each refusal leaves its reason (dbopen_why), as the check gives it.
  if (!open_file('1', F1CTL.handle)) return not_opened('1');
  // Under the hold on the catalog: a compaction that committed and was
  // interrupted before its swap was whole is finished first.
  int finished = cmpopn();
  if (finished < 0) {
    core::errmsg(441);
    return failed();
  }
  if (finished > 0) core::errmsg(440);
  if (!read_catalog()) return core::DBSTAT != 0 && core::DBSTAT != core::kDbFileFailed ? failed() : unusable();
  if (!open_file('2', F2CTL.handle)) return not_opened('2');
  if (!row_file_holds_end()) return unusable();
  if (!open_file('3', F3CTL.handle)) {
    // Create the index file only when there is none: a file that exists
    // but cannot be opened (held by another program) is never emptied.
    if (core::DOSERR.extended != host::kErrFileNotFound) return not_opened('3');
    int h = -1, status = 0;
    core::hdlmak(DBPATH.path, h, core::kDbMode, status);
    if (status != 0) return not_opened('3');
    F3CTL.handle = static_cast<int16_t>(h);
  }
  set_digit('1');
  // The check reads the catalog into the catalog records as it finds it;
  // the program's own reading of it then takes their place, over the
  // records as they were before any reading.
  if (!opnchk()) return unusable();
  RELTAB = g_blank_rel;
  ATTTAB = g_blank_att;
  if (!read_catalog()) return unusable();
  DBSTATE.open_flag = 1;
  core::DBSTAT = 0;
  return 0;
}

}  // namespace storage
