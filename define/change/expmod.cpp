// EXPMOD, expcmp, exppnt: the rows of a changed table rewritten into its new
// layout, with the computed columns recomputed from the first changed one.
// The new rows form a new chain appended past the end of the row file; the
// stored rows are only read, so the table as stored stays whole until the
// catalog names the new chain.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/dbstat.h"
#include "core/pool.h"
#include "core/text.h"
#include "define/change/chgtab.h"
#include "define/session/definition.h"
#include "define/tables/tablework.h"
#include "expr/eval/expval.h"
#include "expr/store/expwrk.h"
#include "host/terminal/keyboard.h"
#include "host/terminal/video.h"
#include "storage/catalog/catalog.h"
#include "storage/rows/rowstore.h"
#include "storage/files/dbstate.h"
#include "ui/menus/dialog.h"
#include "ui/help/help.h"
#include "ui/input/input.h"
#include "ui/messages/message.h"
#include "ui/screen/screen.h"
#include "values/types.h"

namespace define {

namespace {

constexpr int kReadWindow = 2;
constexpr int kWriteWindow = 1;

// Position of the column of TableWork named `name`, 0 when none.
int work_column(const char name[8]) {
  const TableWorkArea& t = TableWork;
  for (int j = 1; j <= t.colCount; ++j)
    if (core::lenb(t.colName[j], 8) > 0 && core::streq(t.colName[j], name, 8)) return j;
  return 0;
}

// True when every position keeps its stored column with the same type,
// length and word position, and no expression changed.
bool layout_unchanged(int table) {
  const TableWorkArea& t = TableWork;
  const storage::RelTab& r = storage::RELTAB;
  const storage::AttTab& a = storage::ATTTAB;
  if (t.colCount != r.col_count[table]) return false;
  for (int i = 1; i <= t.colCount; ++i) {
    int c = r.first_col[table] + i - 1;
    if (t.colOrigPos[i] != i || t.colType[i] != a.type[c] || t.colLength[i] != a.length[c] ||
        t.colWordPos[i] != a.word_pos[c])
      return false;
    if (t.colType[i] < 0 && t.exprChanged[i]) return false;
  }
  return true;
}

// True when a stored column has no position in the new layout.
bool column_lost(int table) {
  const TableWorkArea& t = TableWork;
  for (int k = 1; k <= storage::RELTAB.col_count[table]; ++k) {
    bool kept = false;
    for (int i = 1; i <= t.colCount && !kept; ++i)
      kept = t.colOrigPos[i] == k && core::lenb(t.colName[i], 8) > 0;
    if (!kept) return true;
  }
  return false;
}

// Loss per position of the rewrite (1..colCount).
ColumnLoss g_loss[kMaxTableCols + 1];

bool values_lost() {
  for (int i = 1; i <= TableWork.colCount; ++i)
    if (g_loss[i].any()) return true;
  return false;
}

// One line of the loss list: "NAME: 212 texts will be cut, 3 values will
// become empty"; its length.
int loss_line(int i, char* line) {
  const ColumnLoss& l = g_loss[i];
  core::blank(line, 80);
  int n = core::lenb(TableWork.colName[i], 8);
  std::memcpy(line, TableWork.colName[i], static_cast<size_t>(n));
  line[n++] = ':';
  bool first = true;
  const struct {
    int32_t count;
    int many, one;  // the message for a count, and for a count of one
  } parts[] = {{l.cut, 382, 387}, {l.emptied, 383, 388}, {l.changed, 384, 389}};
  for (const auto& p : parts) {
    if (p.count == 0) continue;
    if (!first && n < 80) line[n++] = ',';
    first = false;
    if (n < 80) line[n++] = ' ';
    int message = p.count == 1 ? p.one : p.many;
    std::string count = std::to_string(p.count);
    ui::msgvar_text(0, count.data(), static_cast<int>(count.size()), message);
    char part[40];
    int len = core::lenb(part, ui::msgtxt(part, message, 40));
    for (int k = 0; k < len && n < 80; ++k) line[n++] = part[k];
  }
  return n;
}

// Draws the loss question: 262 when stored columns were removed, then a
// line for each position whose values the new layout cuts, empties or
// changes (as many as rows 5..20 hold); the prompt goes to the row after.
int draw_loss(bool deleted) {
  const TableWorkArea& t = TableWork;
  constexpr int kFirstRow = 4, kLastRow = 20;
  ui::apxclr(1, 23);
  int row = kFirstRow;
  if (deleted) {
    ui::setcur(row++, 1);
    ui::msgshw(262);
  }
  if (!values_lost()) return row;
  ui::setcur(row++, 1);
  ui::msgshw(381);
  int losing = 0;
  for (int i = 1; i <= t.colCount; ++i)
    if (g_loss[i].any()) ++losing;
  // Lines that fit; when not all do, the last row says how many are left.
  int room = kLastRow - row + 1;
  int shown = losing <= room ? losing : room - 1, more = losing - shown;
  for (int i = 1; i <= t.colCount && shown > 0; ++i) {
    if (!g_loss[i].any()) continue;
    --shown;
    char line[80];
    int n = loss_line(i, line);
    ui::setcur(row++, 3);
    ui::wrtext(line, std::min(n, 78));
  }
  if (more > 0) {
    std::string count = std::to_string(more);
    ui::msgvar_text(0, count.data(), static_cast<int>(count.size()), 385);
    ui::setcur(row++, 3);
    ui::msgshw(385);
  }
  return row;
}

// 262/263 (and 381): whether to go on although data is lost (starts on No).
bool confirm_loss(bool deleted) {
  ui::bld24(32);
  for (;;) {
    int row = draw_loss(deleted);
    ui::setcur(row, 1);
    ui::msgshw(deleted && !values_lost() ? 263 : 386);
    int answer = 0, result = 0;
    ui::yesno(answer, result);
    if (result == 1) {
      ui::apxhlp("135", 0, 0, 0);
      continue;
    }
    if (result == 3) {
      F3LIST();
      continue;
    }
    return result == 0 && answer == 1;
  }
}

bool any_changed_expr() {
  const TableWorkArea& t = TableWork;
  for (int i = 1; i <= t.colCount; ++i)
    if (t.colType[i] < 0 && t.exprChanged[i]) return true;
  return false;
}

RowHook g_row_hook = nullptr;

}  // namespace

int rowspr(int used, int fixed) {
  if (used <= fixed) return fixed;
  int l = used + (used - fixed) / 10;
  return std::min(l, kRowWords);
}

void set_row_hook(RowHook hook) { g_row_hook = hook; }

void exppnt() {
  TableWorkArea& t = TableWork;
  for (int i = 1; i <= t.colCount; ++i) {
    if (t.colType[i] >= 0 || t.exprHandle[i] == 0) continue;
    int status = 0;
    expr::expfet(t.exprHandle[i], status);
    if (status != 0) continue;
    for (int k = 0; k < expr::EXPWRK.nref; ++k) {
      expr::RefEntry& ref = expr::EXPWRK.ref[k];
      if (ref.type < 0) continue;  // a global variable
      int j = work_column(ref.name);
      if (j != 0) ref.position = t.colWordPos[j];
    }
    expr::expbck(t.exprHandle[i], status);
  }
}

void expcmp(int16_t* row, int words, bool& shown) {
  TableWorkArea& t = TableWork;
  bool started = false;
  for (int i = 1; i <= t.colCount; ++i) {
    if (t.colType[i] >= 0) continue;
    if (!started && !t.exprChanged[i]) continue;
    started = true;
    int type = -t.colType[i];
    uint8_t* target = reinterpret_cast<uint8_t*>(row + (t.colWordPos[i] - 1));
    int cap = type == values::kText ? t.colLength[i] : values::typbyt(type);
    int span = type == values::kText ? std::max(4, ((cap + 1) / 2) * 2) : cap;
    if (type == values::kText) std::memset(target, ' ', static_cast<size_t>(span));
    int status = 0;
    expr::expfet(t.exprHandle[i], status);
    if (status != 0) {
      // No expression to compute with: the value is null, never left as
      // the zeros of the new row.
      t.exprChanged[i] = 0;
      values::setnul(target);
      continue;
    }
    int len = cap;
    // The first failure of a rewrite is shown; the same failure on later
    // rows would only stop the rewrite at every row.
    int16_t saved = storage::DBSTATE.msg_switch;
    if (shown) storage::DBSTATE.msg_switch = 0;
    expr::expval(reinterpret_cast<const uint8_t*>(row), 2 * words, type, target, len, status);
    storage::DBSTATE.msg_switch = saved;
    if (status != 0) {
      shown = true;
      if (type == values::kText) std::memset(target, ' ', static_cast<size_t>(span));
      values::setnul(target);
    } else if (type == values::kText && values::txtnul(reinterpret_cast<const char*>(target), len)) {
      // A null text result is stored with the numeric marker.
      std::memset(target, ' ', static_cast<size_t>(span));
      values::setnul(target);
    }
  }
}

namespace {

// Whether the stored chain of `table` is what the catalog says (false
// after 350 or 268).
bool sound_chain(int table) {
  int got = storage::chnchk(kReadWindow, table);
  if (got == -2) ui::errmsg(268);
  core::DBSTAT = 0;
  return got == 0;
}

// Whether the change builds an index over the rows as they are stored.
bool index_over_stored_rows() {
  for (int j = 1; j <= TableWork.colCount; ++j)
    if (TableWork.colIndex[j] < 0) return true;
  return false;
}

}  // namespace

void EXPMOD(int table, NewChain& chain, int& rebuilt, int& status) {
  TableWorkArea& t = TableWork;
  rebuilt = 0;
  status = 0;
  const storage::RelTab& r = storage::RELTAB;
  chain.first = r.first_row[table];
  chain.last = r.last_row[table];
  chain.rows = r.row_count[table];
  if (r.row_count[table] == 0 && r.first_row[table] == 0) return;
  // Rows kept where they are: an index built over them reads them, after
  // the change has appended its other rows, so they are walked first.
  if (layout_unchanged(table)) {
    if (index_over_stored_rows() && !sound_chain(table)) status = 1;
    return;
  }
  // A chain the catalog counts no rows of holds deleted rows only; its
  // walk says whether it does.  Rows counted without a first row are
  // damage.
  if (r.row_count[table] == 0 || r.first_row[table] == 0) {
    if (!sound_chain(table)) status = 1;
    return;
  }
  // Every column deleted: the table goes, and no row needs writing.
  const bool deleted = column_lost(table);
  for (ColumnLoss& l : g_loss) l = ColumnLoss{};
  if (t.colCount == 0) {
    if (!confirm_loss(deleted)) {
      status = kDeclined;
      return;
    }
    chain = NewChain{};
    return;
  }
  // The chain is walked whole before a row is appended: one that is not
  // what the catalog says (or a row file cut short meanwhile) is given up
  // with every file as it was.
  if (!sound_chain(table)) {
    status = 1;
    return;
  }
  ui::apxclr(1, 23);
  ui::setcur(2, 1);
  ui::msgshw(264);
  host::present();  // no key is read while the rows are rewritten

  static int16_t old_row[kRowWords];
  static int16_t new_row[kRowWords];
  // Words of each buffer that may be non-zero (the rest are zero).
  int old_dirty = kRowWords, new_dirty = kRowWords;
  const bool recompute = any_changed_expr();
  bool shown = false;
  NewChain fresh;
  rebuilt = 1;

  // The rows as the chain links them, each held against the catalog again
  // as it is copied.
  storage::ChnWlk walk;
  storage::chnbeg(walk, kReadWindow, table);
  for (;;) {
    if (g_row_hook != nullptr) g_row_hook(fresh.rows);
    if (host::break_flag()) ui::keybrk(host::kKeyBreak);
    int position = 0, words = 0;
    int got = storage::chnnxt(walk, position, words);
    if (got == 0) break;
    if (got < 0) {
      if (got == -2) ui::errmsg(268);
      status = 1;
      break;
    }
    if (words > kRowWords) words = kRowWords;
    // Only the words the last row left behind are cleared.
    if (old_dirty > words)
      std::memset(old_row + words, 0, sizeof(int16_t) * static_cast<size_t>(old_dirty - words));
    std::memcpy(old_row, core::POOL + position, sizeof(int16_t) * static_cast<size_t>(words));
    old_dirty = words;

    int used = movdat(table, old_row, words, new_row, t.fixedWords, new_dirty, g_loss);
    if (used < 0) {
      status = 1;
      break;
    }
    if (recompute) expcmp(new_row, std::max(used, static_cast<int>(t.fixedWords)), shown);
    int length = rowspr(used, t.fixedWords);
    if (length < 1) length = 1;
    // addrow refuses an append past the 32-bit row addresses as well.
    storage::addrow(kWriteWindow, fresh.last, new_row, length);
    if (core::DBSTAT != 0) {
      // The rows still to come are counted at this row's size.
      const int64_t left = std::max<int64_t>(0, r.row_count[table] - fresh.rows);
      change_failed(266, left * (2 * static_cast<int64_t>(length) + storage::kRowHeaderBytes));
      status = 1;
      break;
    }
    if (fresh.first == 0) fresh.first = fresh.last;
    ++fresh.rows;
  }
  ui::apxclr(1, 23);
  core::DBSTAT = 0;
  // The question comes once the rows are converted, so that it can say
  // what each column loses; the new rows lie past what the catalog names
  // and go with the change when it is declined.
  if (status == 0 && (deleted || values_lost()) && !confirm_loss(deleted)) status = kDeclined;
  if (status != 0) {
    rebuilt = 0;
    return;
  }
  chain = fresh;
}

}  // namespace define
