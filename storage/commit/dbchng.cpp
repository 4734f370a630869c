// begin_change and abandon_change: the state a change starts from, kept so
// that a change which does not commit leaves the open database as it was.
// Everything a change writes lies past the row-file end and the index-file
// size it started from; abandoning it puts both back, forgets the windows'
// and the node cache's bytes past them and cuts the files there, so the
// next change appends over the same space instead of after the waste (not
// on a damaged database).
#include <cstring>

#include "core/doslayer.h"
#include "core/reset_registry.h"
#include "storage/btree/btree.h"
#include "storage/catalog/catalog.h"
#include "storage/commit/dbcomt.h"
#include "storage/check/dbdamg.h"
#include "storage/files/dbstate.h"
#include "storage/files/fctl.h"
#include "storage/catalog/catfile.h"

namespace storage {

namespace {

struct Mark {
  bool open = false;
  RelTab rel;
  AttTab att;
  int16_t changed = 0;
  int32_t row_end = 0;
  int32_t index_size = 0;
  int32_t list_node = 0;
  int16_t list_item = 0;
};

Mark& mark() {
  static Mark m;
  return m;
}

// The windows keep only bytes up to `end`, and only such changes.
void forget_rows_past(int32_t end) {
  F2Ctl& f = F2CTL;
  for (int w = 1; w <= kWindows; ++w) {
    if (f.start[w] == 0) continue;
    if (f.start[w] > end) {
      f.start[w] = 0;
      f.length[w] = 0;
      f.dirty_start[w] = 0;
      f.dirty_length[w] = 0;
      continue;
    }
    if (f.start[w] + f.length[w] - 1 > end) f.length[w] = static_cast<int16_t>(end - f.start[w] + 1);
    if (f.dirty_start[w] == 0) continue;
    if (f.dirty_start[w] > end) {
      f.dirty_start[w] = 0;
      f.dirty_length[w] = 0;
    } else if (f.dirty_start[w] + f.dirty_length[w] - 1 > end) {
      f.dirty_length[w] = static_cast<int16_t>(end - f.dirty_start[w] + 1);
    }
  }
}

// The node cache keeps only nodes inside `size` bytes of the index file.
void forget_nodes_past(int32_t size) {
  F3Ctl& f = F3CTL;
  for (int s = 1; s <= f.slots_used; ++s) {
    NodeSlot& n = f.slot[s];
    if (n.node == 0 || static_cast<int64_t>(n.node) * kBtNodeBytes <= size) continue;
    n.node = 0;
    n.dirty = 0;
    n.use = 0;
  }
}

// Cuts a file that is longer than `size` bytes back to it.  A failure is
// left alone: the bytes past `size` belong to nothing and are written over
// by the next append.
void cut(int16_t handle, int32_t size) {
  if (handle < 0) return;
  int32_t now = core::dseek(handle, 0, 2);
  if (now <= size) return;
  if (core::dseek(handle, size, 0) == size) (void)core::dwrite(handle, "", 0);
}

}  // namespace

void begin_change() {
  Mark& m = mark();
  core::clear_noroom();  // a full disk met from here on is this change's
  m.open = true;
  m.rel = RELTAB;
  m.att = ATTTAB;
  m.changed = DBSTATE.changed;
  m.row_end = F2CTL.end;
  m.index_size = F3CTL.size;
  m.list_node = F3CTL.list_node;
  m.list_item = F3CTL.list_item;
}

bool change_pending() { return mark().open; }

int64_t change_room(int64_t more_rows) {
  const Mark& m = mark();
  int64_t rows = m.open && F2CTL.end > m.row_end ? F2CTL.end - m.row_end : 0;
  int64_t nodes = m.open && F3CTL.size > m.index_size ? F3CTL.size - m.index_size : 0;
  return rows + (more_rows > 0 ? more_rows : 0) + nodes + catalog_bytes(RELTAB.count, ATTTAB.count);
}

void end_change() { mark().open = false; }

void abandon_change() {
  Mark& m = mark();
  if (!m.open) return;
  m.open = false;
  RELTAB = m.rel;
  ATTTAB = m.att;
  DBSTATE.changed = m.changed;
  forget_rows_past(m.row_end);
  forget_nodes_past(m.index_size);
  F2CTL.end = m.row_end;
  F3CTL.size = m.index_size;
  F3CTL.list_node = m.list_node;
  F3CTL.list_item = m.list_item;
  // A change given up because the database is damaged cuts nothing: bytes
  // past the ends the catalog names may then belong to its rows.
  if ((DBSTATE.open_flag & 1) && DBDAMG.damaged == 0) {
    // The failure that made the change go keeps its DOS error.
    const core::DosErr kept = core::DOSERR;
    cut(F2CTL.handle, m.row_end);
    cut(F3CTL.handle, m.index_size);
    core::DOSERR = kept;
  }
}

namespace {
const bool kResetRegistered = core::register_reset(core::Layer::kStorage, "change_mark", end_change);
}  // namespace

}  // namespace storage
