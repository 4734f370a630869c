// wrview: stores the view work area as a new view: its definition rows (one
// per column and table that has it), its condition rows, then its catalog
// entry and column entries.  Nothing is left half-written: when a row
// cannot be added, the rows added so far are deleted again and no catalog
// entry is made.  vwsave writes a changed view the same way before the old
// one goes.
#include <cstdlib>
#include <cstring>

#include "define/rules/rulinv.h"
#include "define/views/views.h"
#include "core/shared.h"
#include "core/le.h"
#include "core/pool.h"
#include "core/text.h"
#include "storage/catalog/catalog.h"
#include "storage/files/dbstate.h"
#include "storage/rows/rowstore.h"
#include "storage/systables/sysrows.h"
#include "storage/systables/systab.h"
#include "ui/messages/message.h"
#include "values/types.h"

namespace define {

namespace {

bool add(int block, int t, const uint8_t* bytes, int words) {
  std::memcpy(core::blkptr(block), bytes, static_cast<size_t>(2 * words));
  return storage::sysadd(1, t, core::POOL + core::blkloc(block), words) == 0;
}

bool definition_rows(int block) {
  for (int k = 0; k < VIEWST.columnCount; ++k)
    for (int j = 0; j < VIEWST.tableCount; ++j) {
      if (ViewWork.columnTables[k][j] == 0) continue;
      storage::ViewDefRow d;
      std::memcpy(d.view, ViewWork.viewName, 8);
      std::memcpy(d.column, ViewWork.columnNames[k], 8);
      std::memcpy(d.table, ViewWork.tableNames[j], 8);
      uint8_t row[storage::kViewDefBytes];
      storage::vdput(d, row);
      if (!add(block, VIEWST.defTableNo, row, kViewDefWords)) return false;
    }
  return true;
}

bool condition_rows(int block) {
  for (int c = 0; c < kViewConds; ++c) {
    if (core::lenb(ViewWork.condColumn[c], 8) == 0) break;
    storage::ViewCondRow line;
    std::memcpy(line.view, ViewWork.viewName, 8);
    line.connector = c == 0 ? 0 : connector_code(ViewWork.connector[c]);
    std::memcpy(line.column, ViewWork.condColumn[c], 8);
    line.op = storage::locboo(ViewWork.condOp[c], 8);
    std::memcpy(line.value, ViewWork.condValue[c], kViewValueLen);
    uint8_t row[storage::kViewCondBytes];
    storage::vcput(line, row);
    if (!add(block, VIEWST.condTableNo, row, kViewCondWords)) return false;
  }
  return true;
}

void catalog_entry() {
  storage::RelTab& r = storage::RELTAB;
  storage::AttTab& a = storage::ATTTAB;
  const int t = r.count + 1;
  std::memcpy(r.name[t], ViewWork.viewName, 8);
  std::memcpy(r.read_pw[t], VIEWST.readPassword, 8);
  std::memcpy(r.modify_pw[t], VIEWST.modifyPassword, 8);
  r.row_count[t] = -1;
  r.first_row[t] = 0;
  r.last_row[t] = 0;
  r.first_col[t] = static_cast<int16_t>(a.count + 1);
  r.col_count[t] = VIEWST.columnCount;
  int word = 1, varying = 0;
  for (int k = 0; k < VIEWST.columnCount; ++k) {
    const int src = ViewWork.sourceColumn[k];
    const int c = a.count + 1 + k;
    std::memcpy(a.name[c], ViewWork.columnNames[k], 8);
    a.word_pos[c] = static_cast<int16_t>(word);
    a.type[c] = a.type[src];
    a.length[c] = a.length[src];
    a.root[c] = 0;
    if (std::abs(a.type[src]) == values::kVarText) ++varying;
    word += storage::lenatt(src);
  }
  r.row_len[t] = static_cast<int16_t>(varying > 0 ? storage::kMaxRowWords + varying : word - 1);
  a.count = static_cast<int16_t>(a.count + VIEWST.columnCount);
  r.count = static_cast<int16_t>(t);
  VIEWST.viewNo = static_cast<int16_t>(t);
  storage::DBSTATE.changed = 1;
}

}  // namespace

int wrview() {
  if (VIEWST.columnCount == 0) return 1;
  for (int k = 0; k < VIEWST.columnCount; ++k)
    if (ViewWork.sourceColumn[k] < 1 || ViewWork.sourceColumn[k] > storage::ATTTAB.count) {
      ui::errmsg(304);
      return 1;
    }
  if (storage::RELTAB.count >= storage::kMaxTables) {
    ui::errmsg(230);
    return 1;
  }
  if (storage::ATTTAB.count + VIEWST.columnCount > storage::kMaxColumns) {
    ui::errmsg(237);
    return 1;
  }
  if (VIEWST.defTableNo == 0 || VIEWST.condTableNo == 0) {
    ui::errmsg(304);
    return 1;
  }
  int block = 0;
  core::nxtblk(block, 1, kViewCondWords);
  if (block == 0) {
    ui::errmsg(303);
    return 1;
  }
  const storage::SysMark dmark = storage::sysmrk(VIEWST.defTableNo);
  const storage::SysMark cmark = storage::sysmrk(VIEWST.condTableNo);
  int failed = 0;
  if (!definition_rows(block)) failed = 304;
  else if (!condition_rows(block)) failed = 305;
  core::blkclr(block);
  if (failed != 0) {
    // Taken back before the message waits for a key, so a break there
    // leaves no half view behind.
    (void)storage::sysund(1, cmark);
    (void)storage::sysund(1, dmark);
    ui::errmsg(failed);
    return 1;
  }
  catalog_entry();
  return 0;
}

void vwsave() {
  ccview();
  if (VIEWST.columnCount == 0) return;
  const bool room = storage::RELTAB.count < storage::kMaxTables &&
                    storage::ATTTAB.count + VIEWST.columnCount <= storage::kMaxColumns;
  if (!room) {
    // No room for both at once: the old view goes first.
    dlview();
    (void)wrview();
    return;
  }
  const int32_t boundary = storage::rowend();
  if (wrview() != 0) return;  // the old view stays as it was
  const int fresh = VIEWST.viewNo;
  if (!dlview_upto(VIEWST.storedName, boundary)) ui::errmsg(304);
  dlview_entry(VIEWST.storedName, fresh);
}

}  // namespace define
