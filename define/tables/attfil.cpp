// ATTFIL: the column screen.  The user lays out the columns of the table in
// TableWork: for each position a name, a type (or an expression), a TEXT
// length and whether it is indexed; the table name can be changed on the
// row above.  Nothing reaches the catalog from here.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "define/tables/attfil.h"
#include "define/tables/exprlink.h"
#include "define/tables/tablework.h"
#include "core/shared.h"
#include "storage/catalog/catalog.h"
#include "ui/help/help.h"
#include "ui/input/input.h"
#include "ui/messages/message.h"
#include "ui/screen/screen.h"
#include "core/text.h"

namespace define {

using attfil::Step;

namespace {

void show_at(int row, int number) {
  ui::setcur(row, 1);
  ui::msgshw(number);
}

void prompt_line(int number) {
  ui::msgtxt(ui::SCRTXT.status, number, 80);
  ui::bottom();
}

void reset_table() {
  (void)ldrel();
  dsrel();
  clrds();
  COLCUR = ColumnCursor{};
}

// The table-name field; false when the user left the screen with Esc.
bool table_name_field() {
  TableWorkArea& t = TableWork;
  // Rows 2 and 3 tell the keys of the column row; here only the name's.
  ui::apxclr(2, 3);
  show_at(2, 235);
  prompt_line(211);
  int result = 0;
  RELFIL(t.tableName, result, t.tableNo, 1);
  ui::msgvar_text(8, t.tableName, 8, 213);
  prompt_line(212);
  if (result == ui::KEYCOD.esc) return false;
  ui::apxclr(2, 3);
  show_at(2, 233);
  show_at(3, 234);
  return true;
}

// Step 4: the checks on an entered name.  Returns the message that refuses
// it (0 = accepted); `frozen` is set when the name is that of a column a
// view uses, which stays as it is.
int name_refusal(int pos, const char name[8], int len, bool& frozen, bool& blank_field) {
  const TableWorkArea& t = TableWork;
  frozen = false;
  blank_field = false;
  int stored = t.tableNo != 0 ? storage::RELTAB.col_count[t.tableNo] : 0;
  if (storage::ATTTAB.count - stored + pos > storage::kMaxColumns) {
    blank_field = true;
    return 237;
  }
  for (int j = 1; j <= t.colCount; ++j)
    if (j != pos && core::streq(t.colName[j], name, 8)) return 238;
  if (isresv(name, std::max(3, len))) return 239;
  bool had_name = core::lenb(t.colName[pos], 8) > 0;
  bool renamed = had_name && !core::streq(t.colName[pos], name, 8);
  if (had_name && storage::okremc(t.colName[pos], t.origTableName) == 0) {
    if (renamed) return 328;
    frozen = true;
    return 0;
  }
  if (renamed && okrnmc(pos) == 0) return 340;
  return 0;
}

// Step 5: a column of this name in another table gives its definition.
// Returns Done when it was taken, Reread when refused, Reset (unused) never;
// `found` is false when no other table has the name.
Step existing_column(int pos, const char name[8], bool& found) {
  TableWorkArea& t = TableWork;
  const storage::RelTab& r = storage::RELTAB;
  const storage::AttTab& a = storage::ATTTAB;
  found = false;
  int c = 0, table = 0;
  for (int k = 1; k <= r.count && c == 0; ++k) {
    // Views carry copies of table columns and have no stored expressions.
    if (k == t.tableNo || r.row_count[k] == -1) continue;
    int first = r.first_col[k], count = r.col_count[k];
    if (count <= 0 || first < 1 || first + count - 1 > a.count) continue;
    int idx = 0;
    if (storage::ifind(a.name + first, count, name, 8, idx) != 0) {
      c = first + idx - 1;
      table = k;
    }
  }
  if (c == 0) return Step::Reread;
  found = true;
  int type = a.type[c], len = a.length[c];
  auto conflict = [&] {
    const char* tn = core::TYPNAM[std::abs(type) - 1];
    ui::msgvar_text(0, t.colName[pos], 8, 316);
    ui::msgvar_text(1, tn, core::lenb(tn, 8), 316);
    ui::errmsg(316);
  };
  if (std::abs(type) < 1 || std::abs(type) > 8) return Step::Reread;
  if (chkatt(pos) == -1 && t.colType[pos] != type) {
    conflict();
    return Step::Reread;
  }
  int old = std::abs(t.colType[pos]);
  if (old != 0 && t.tableRows != 0) {
    int st = 0;
    storage::typxck(old, std::abs(type), st);
    if (st != 0) {
      conflict();
      return Step::Reread;
    }
  }
  if (sztabl(pos, tablen(type, len)) > kRowWordsLimit) {
    ui::errmsg(240);
    return Step::Reread;
  }
  if (type < 0) {
    if (attfil::other_computed(pos) > kMaxComputed) {
      ui::errmsg(342);
      return Step::Reread;
    }
    int natural = 0, handle = 0;
    if (get_expr(name, r.name[table]) != 0) return Step::Reread;
    core::blank(t.exprText, kExprTextLen);
    if (print_work_expr(t.exprText) != 0) return Step::Reread;
    if (build_expr(t.exprText, core::lenb(t.exprText, kExprTextLen), natural) != 0) return Step::Reread;
    if (chkexp(pos) != 0) return Step::Reread;
    if (store_expr(handle) != 0) return Step::Reread;
    int oldh = t.exprHandle[pos];
    if (oldh != 0) {
      release_expr(pos);
      if (handle > oldh) --handle;
    }
    t.exprHandle[pos] = static_cast<int16_t>(handle);
    t.exprChanged[pos] = 1;
  } else if (t.exprHandle[pos] != 0) {
    release_expr(pos);
  }
  attfil::store_name(pos, name);
  t.colType[pos] = static_cast<int16_t>(type);
  t.colLength[pos] = static_cast<int16_t>(len);
  coltxt(pos);
  sctabl();
  return Step::Done;
}

// Steps 6 to 8 for a column that is new to the database.
Step new_column(int pos, const char name[8]) {
  int code = 0;
  Step s = attfil::type_menu(pos, code);
  if (s != Step::Done) return s;
  bool computed = code == 9;
  int type = code;
  int text_len = 0;
  if (computed) {
    s = attfil::expression(pos, type, text_len);
    if (s != Step::Done) return s;
  }
  return attfil::length(pos, name, type, computed, text_len);
}

// Step 11: on to the next position, scrolling the row at its right end.
void advance() {
  ColumnCursor& c = COLCUR;
  dscol(c.pos, c.x);
  if (c.pos >= kMaxTableCols) return;
  ++c.pos;
  c.x = static_cast<int16_t>(c.x + 11);
  if (c.x > 69) {
    c.x = 69;
    dsrow(c.pos - 6);
  }
}

}  // namespace

void ATTFIL(bool resume) {
  TableWorkArea& t = TableWork;
  const ui::KeyCod& kc = ui::KEYCOD;
  COLCUR = ColumnCursor{};
  t.rowWords = 0;
  if (!resume) clrds();
  bool to_name = false;
  if (t.colCount > 0) {
    // Rows 2 and 3 come with the table-name field, which is entered first.
    show_at(12, 320);
    sctabl();
    to_name = true;
  } else {
    show_at(2, 233);
    show_at(3, 234);
    show_at(12, 320);
  }

  char name[8];
  bool blank_next = false;
  for (;;) {
    if (to_name) {
      to_name = false;
      if (!table_name_field()) return;
    }
    int i = COLCUR.pos, x = COLCUR.x;
    ui::msgvar_int(7, i, 213);
    prompt_line(212);
    dscol(i, x);
    dsshow();
    ui::bld24(30);
    ui::bottom();

    std::memcpy(name, t.colName[i], 8);
    if (blank_next) core::blank(name, 8);
    blank_next = false;
    int len = core::lenb(name, 8);
    int key = 0;
    ui::setcur(8, x);
    attfil::show_field(name, 8);
    ui::readxx(name, 8, len, key, attfil::field_attr(), ui::kReplaceName);
    len = core::lenb(name, 8);

    if (key == kc.esc) return;
    if (key == ui::kHelpKey) {
      ui::apxhlp("120", 0, 0, 0);
      continue;
    }
    if (key == kc.shift_f[5]) {
      reset_table();
      continue;
    }
    if (attfil::common_key(key)) continue;
    if (key == kc.pgup || key == kc.up) {
      dscol(i, x);
      to_name = true;
      continue;
    }
    if (key == kc.pgdn) {
      ui::beep();
      continue;
    }
    if (key != 0) {
      dscol(i, x);
      int newPos = 0, nx = x;
      EDTABL(i, newPos, nx, key);
      if (newPos == 0) {
        ui::errmsg(236);
      } else {
        COLCUR.pos = static_cast<int16_t>(newPos);
        COLCUR.x = static_cast<int16_t>(nx);
      }
      continue;
    }
    if (len == 0) {
      int result = 1;
      dsmenu(i, result);
      ui::apxclr(14, 23);
      if (result == 2) reset_table();
      else dscol(i, x);
      continue;
    }

    bool frozen = false, blank_field = false;
    int refused = name_refusal(i, name, len, frozen, blank_field);
    if (refused != 0) {
      ui::errmsg(refused);
      blank_next = blank_field;
      continue;
    }
    if (frozen) {
      dscol(i, x);
      advance();
      continue;
    }
    bool found = false;
    Step s = existing_column(i, name, found);
    if (!found) s = new_column(i, name);
    if (s == Step::Reset) {
      reset_table();
      continue;
    }
    if (s == Step::Blank) blank_next = true;
    if (s != Step::Done) {
      dscol(COLCUR.pos, COLCUR.x);
      continue;
    }
    dscol(i, x);  // step 9
    attfil::index_question(i);
    advance();
  }
}

}  // namespace define
