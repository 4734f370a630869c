// dbcomt: makes the changes of the open database durable in an order that
// keeps the stored database whole at every moment.  New rows and index
// nodes lie past the ends the stored catalog names, so they change nothing
// until the catalog names them; they are written and committed first.  The
// catalog is then written in full to a temporary file, committed, and put
// in the place of the old one in one step; the database is opened again,
// which takes its exclusive hold back.
#include <cstring>

#include "core/dbstat.h"
#include "core/doslayer.h"
#include "core/msgsink.h"
#include "core/pool.h"
#include "host/dos/dos.h"
#include "storage/btree/btree.h"
#include "storage/commit/dbcomt.h"
#include "storage/check/dbdamg.h"
#include "storage/files/dbfiles.h"
#include "storage/files/dbstate.h"
#include "storage/files/fctl.h"
#include "storage/catalog/catfile.h"
#include "storage/rows/rowfile.h"

namespace storage {

namespace {

// The DOS name of the catalog file and of its temporary twin (the last
// character of the extension becomes '$').
void names(char catalog[81], char temp[81]) {
  set_digit('1');
  std::memcpy(catalog, DBPATH.path, 80);
  catalog[80] = '\0';
  for (int i = 79; i >= 0 && catalog[i] == ' '; --i) catalog[i] = '\0';
  std::memcpy(temp, catalog, 81);
  size_t n = std::strlen(temp);
  if (n > 0) temp[n - 1] = '$';
}

// Copies every byte of the open catalog file to handle `to`, so that bytes
// the catalog writer never touches stay as they were.
bool copy_catalog(int to) {
  static uint8_t buf[4096];
  if (core::dseek(F1CTL.handle, 0, 0) != 0) return false;
  for (;;) {
    int n = core::dread(F1CTL.handle, buf, static_cast<int>(sizeof buf));
    if (n < 0) return false;
    if (n == 0) return true;
    if (core::dwrite(to, buf, n) != n) return false;
  }
}

// Whether the file `name` is gone (not found), as the temporary catalog is
// once it has taken the old one's place.
bool gone(const char* name) {
  int h = core::dopen(name, host::kAccessRead | host::kShareDenyNone);
  if (h >= 0) {
    (void)core::dclose(h);
    return false;
  }
  return -h == host::kErrFileNotFound;
}

bool reopen_catalog(const char* catalog) {
  int h = -1, status = 0;
  char padded[80];
  std::memset(padded, ' ', sizeof padded);
  std::memcpy(padded, catalog, std::strlen(catalog));
  core::hdlopn(padded, h, core::kDbMode, status);
  F1CTL.handle = status == 0 ? static_cast<int16_t>(h) : -1;
  return status == 0;
}

// The catalog can no longer be held: the database is closed, its row and
// index files let go as well.
void let_go() {
  (void)close_handle(F2CTL.handle);
  (void)close_handle(F3CTL.handle);
  DBSTATE.open_flag = 0;
}

CommitHook g_hook = nullptr;

void step(int n) {
  if (g_hook != nullptr) g_hook(n);
}

}  // namespace

int catnew(const char* name) {
  int t = core::dcreat(name, 0);
  if (t < 0) return -1;
  bool ok = copy_catalog(t);
  if (ok) {
    int16_t own = F1CTL.handle;
    F1CTL.handle = static_cast<int16_t>(t);
    ok = f1all(1) == 0;
    F1CTL.handle = own;
  }
  ok = ok && core::dcommt(t) == 0;
  step(4);
  if (core::dclose(t) != 0) ok = false;
  if (!ok) {
    (void)core::ddelet(name);
    core::DBSTAT = 2000;
    return -1;
  }
  return 0;
}

void set_commit_hook(CommitHook hook) { g_hook = hook; }

int dbcomt() {
  core::DBSTAT = 0;
  if (!(DBSTATE.open_flag & 1)) return -1;
  // A damaged database is read only: no change of it is committed.
  if (DBDAMG.damaged != 0) return -1;
  // 1. The rows and the index nodes, committed.
  if (f2flsf(0, 0) != 1) return -1;
  step(1);
  int failed = 0;
  btflsh(failed);
  if (failed != 0) return -1;
  step(2);
  if (core::dcommt(F2CTL.handle) != 0 || core::dcommt(F3CTL.handle) != 0) return -1;
  step(3);

  // 2. The catalog in full into the temporary file, committed.
  char catalog[81], temp[81];
  names(catalog, temp);
  (void)core::ddelet(temp);  // one a crash left behind
  if (catnew(temp) != 0) return -1;
  step(5);

  // 3. The one step that makes the new state current, then the hold on the
  // catalog taken again.
  int16_t own = F1CTL.handle;
  (void)core::dclose(own);
  F1CTL.handle = -1;
  // A replace can fail after the new catalog took the old one's place (the
  // directory could not be made durable): the new state is then the stored
  // one, and the change has committed.
  if (core::drepla(temp, catalog) != 0 && !gone(temp)) {
    (void)core::ddelet(temp);
    core::DBSTAT = 2000;
    if (!reopen_catalog(catalog)) let_go();
    return -1;
  }
  step(6);
  if (!reopen_catalog(catalog)) {
    // Committed, but the database cannot be held any longer: it is closed.
    let_go();
    core::DBSTAT = 2000;
    end_change();
    return 1;
  }
  DBSTATE.changed = 0;
  end_change();
  return 0;
}

}  // namespace storage
