// dbflsh: writes the pending changes of the open database: the dirty
// row-file windows, the dirty index nodes and the catalog; then closes and
// reopens the three files so that DOS commits them, and reports failures.
#include <cstdint>
#include <string>

#include "core/dbstat.h"
#include "core/doslayer.h"
#include "core/msgsink.h"
#include "core/pool.h"
#include "core/reset_registry.h"
#include "storage/btree/btree.h"
#include "storage/catalog/catalog.h"
#include "storage/check/dbdamg.h"
#include "storage/files/dbfile.h"
#include "storage/files/dbfiles.h"
#include "storage/files/dbstate.h"
#include "storage/files/fctl.h"
#include "storage/catalog/catfile.h"
#include "storage/rows/rowfile.h"

namespace storage {

namespace {

// Writes the dirty nodes of the index node cache; 0 when all were written.
int flush_index_nodes() {
  int failed = 0;
  btflsh(failed);
  return failed;
}

IndexFlush g_index_flush = flush_index_nodes;

bool reopen(char digit, int16_t& handle) {
  set_digit(digit);
  int h = -1, status = 0;
  core::hdlopn(DBPATH.path, h, core::kDbMode, status);
  handle = status == 0 ? static_cast<int16_t>(h) : -1;
  return status == 0;
}

}  // namespace

void set_index_flush(IndexFlush f) { g_index_flush = f != nullptr ? f : flush_index_nodes; }
void reset_index_flush() { g_index_flush = flush_index_nodes; }

// What a flush writes: the dirty ranges of the row windows, the dirty index
// nodes and the whole catalog.
int64_t flush_bytes() {
  int64_t n = catalog_bytes(RELTAB.count, ATTTAB.count);
  for (int w = 1; w <= kWindows; ++w) n += F2CTL.dirty_length[w];
  for (int s = 1; s <= F3CTL.slots_used; ++s)
    if (F3CTL.slot[s].dirty != 0) n += kBtNodeBytes;
  return n;
}

void dbflsh(int /*force*/) {
  core::DBSTAT = 0;
  if (!(DBSTATE.open_flag & 1)) return;
  // A damaged database is read only: nothing of it is written.
  if (DBDAMG.damaged != 0) return;
  core::clear_noroom();
  const int64_t room = flush_bytes();

  // Row-file windows: 6 down to 2 are written and forgotten; 1 is kept.  A
  // window whose write failed keeps its block and its changes.
  bool rows_failed = false;
  for (int w = kWindows; w >= 2; --w) {
    if (f2flsf(w, 1) == 1)
      core::blkclr(w);
    else
      rows_failed = true;
  }
  if (f2flsf(1, 0) != 1) rows_failed = true;
  if (DBSTATE.changed == 0) return;

  bool index_failed = g_index_flush != nullptr && g_index_flush() != 0;
  bool catalog_failed = f1all(1) != 0;
  if (!rows_failed && !index_failed && !catalog_failed) DBSTATE.changed = 0;

  bool close_failed[3] = {!close_handle(F1CTL.handle), !close_handle(F2CTL.handle),
                          !close_handle(F3CTL.handle)};
  bool open_failed[3] = {!reopen('1', F1CTL.handle), !reopen('2', F2CTL.handle),
                         !reopen('3', F3CTL.handle)};
  set_digit('1');

  bool file_failed[3] = {catalog_failed, rows_failed, index_failed};
  bool any_write = rows_failed || index_failed || catalog_failed;
  bool any_close = false, any_open = false;
  for (int i = 0; i < 3; ++i) {
    any_close = any_close || close_failed[i];
    any_open = any_open || open_failed[i];
    file_failed[i] = file_failed[i] || close_failed[i] || open_failed[i];
  }
  core::msgvar_text(0, DBSTATE.name, 8, 2049);
  for (int i = 0; i < 3; ++i) {
    if (file_failed[i])
      core::msgvrm(i + 1, 2051 + i, 0, 2049);
    else
      core::msgvar_text(i + 1, "", 0, 2049);
  }
  if (any_write && core::noroom()) {
    // A full disk is called one, with the room the save needed.
    const std::string n = std::to_string(room);
    core::msgvar_text(0, n.data(), static_cast<int>(n.size()), 362);
    core::errmsg(362);
    core::DBSTAT = core::kDbFileFailed;
  } else if (any_write || any_open) {
    core::errmsg(2049);
    core::DBSTAT = core::kDbFileFailed;
  }
  if (any_close) {
    core::errmsg(2050);
    core::DBSTAT = core::kDbFileFailed;
  }
  if (any_open) {
    // A database that cannot be reopened is closed, never left open on
    // dead handles.
    (void)close_handle(F1CTL.handle);
    (void)close_handle(F2CTL.handle);
    (void)close_handle(F3CTL.handle);
    DBSTATE.open_flag = 0;
  }
  if (core::DBSTAT != 0) core::errmsg(2054);
}

namespace {
const bool kResetRegistered = core::register_reset(core::Layer::kStorage, "index_flush", reset_index_flush);
}  // namespace

}  // namespace storage
