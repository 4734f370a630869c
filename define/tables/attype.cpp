// The column screen's questions about one column: the type menu, the
// expression of a computed column with its result type, the TEXT length,
// and the index question.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "define/tables/attfil.h"
#include "define/session/definition.h"
#include "define/tables/exprlink.h"
#include "define/tables/tablework.h"
#include "core/shared.h"
#include "storage/catalog/catalog.h"
#include "ui/menus/dialog.h"
#include "ui/help/help.h"
#include "ui/input/input.h"
#include "ui/menus/menu.h"
#include "ui/messages/message.h"
#include "ui/screen/screen.h"
#include "core/text.h"

namespace define::attfil {

namespace {

// Codes 1 to 8 are column types; 9 is only a menu code. ATTFIL turns it into a flag, and the table
// keeps the negated result type instead: a computed TEXT column (type 3) is stored as -3.
constexpr int kComputedEntry = 9;
// The type menu in the order it is offered, and each entry's help screen.
constexpr int kMenuOrder[9] = {3, 6, 1, 2, 7, 4, 5, 8, kComputedEntry};
const char* help_of(int code) {
  static const char* const kHelp[10] = {"", "123", "124", "121", "126", "127", "122", "125", "128", "129"};
  return code >= 1 && code <= 9 ? kHelp[code] : "120";
}

// Default TEXT length when a column of this type becomes TEXT.
int text_width(int type) {
  static const int kWidth[9] = {0, 10, 8, 8, 30, 20, 26, 22, 0};
  // Type 8, type 0 and anything out of range come out as 0 here and end at the general width of 8.
  int w = type >= 1 && type <= 8 ? kWidth[type] : 0;
  return w == 0 ? 8 : w;
}

bool allowed(int from, int to) {
  // Starts as a refusal, so only a 0 written by typxck lets the conversion through.
  int st = -1;
  storage::typxck(from, to, st);
  return st == 0;
}

// A flowing menu of type entries at `row`; `choice` in: the entry to
// highlight first.  Returns the chosen code, 0 after Esc, or -1 for Reset.
int pick_type(int title, int row, const int* codes, int n, int highlight) {
  const ui::KeyCod& kc = ui::KEYCOD;
  // Counted from 1, and kept outside the loop so the menu comes back on the same entry after help
  // or F3. A highlight that is not among the codes leaves the first entry chosen.
  int choice = 1;
  for (int k = 0; k < n; ++k)
    if (codes[k] == highlight) choice = k + 1;
  for (;;) {
    char text[80];
    int tlen = ui::msgtxt(text, title, 80);
    ui::inmenu(text, tlen, row, 0, 1, 1, 2);
    for (int k = 0; k < n; ++k) {
      const char* name = core::TYPNAM[codes[k] - 1];
      ui::ldmenu(name, core::lenb(name, 8), k + 1);
    }
    int key = 0;
    ui::picks(choice, key, text);
    // Must stay ahead of the help branch and the final return, which both index codes[choice - 1]:
    // a choice of 0 would read before the array.
    if (key == kc.esc || choice == 0) return 0;
    if (key == ui::kHelpKey) {
      ui::apxhlp(help_of(codes[choice - 1]), 0, 0, 0);
      continue;
    }
    if (key == kc.shift_f[5]) return -1;
    if (common_key(key)) continue;
    if (key != 0) {
      ui::beep();
      continue;
    }
    return codes[choice - 1];
  }
}

// Puts the work expression into the store for pos, replacing its old one:
// 0, or -1 after a message (the old expression is kept).
int replace_expr(int pos) {
  TableWorkArea& t = TableWork;
  int handle = 0;
  // The new expression goes in before the old one is released, so a failed store leaves the column
  // with what it had.
  if (store_expr(handle) != 0) return -1;
  int old = t.exprHandle[pos];
  if (old != 0) {
    release_expr(pos);
    // Releasing a handle moves the later ones down by one: with old 2 and new 5, the new
    // expression is at 4 afterwards.
    if (handle > old) --handle;
  }
  t.exprHandle[pos] = static_cast<int16_t>(handle);
  t.exprChanged[pos] = 1;
  return 0;
}

}  // namespace

bool common_key(int key) {
  const ui::KeyCod& kc = ui::KEYCOD;
  if (key == kc.f[3]) {
    F3LIST();
    return true;
  }
  // At level 3 or below these keys return false and are left to the caller like any other key.
  if ((key == kc.f[7] || key == kc.f[8]) && core::DEBUGL.level > 3) return true;
  return false;
}

uint8_t field_attr() { return ui::revatt(static_cast<uint8_t>(core::COLORS.attr)); }

void show_field(const char* text, int len) {
  int row = 0, col = 0;
  ui::getcur(row, col);
  // A field longer than the rest of the row goes on at column 1 below.
  for (int from = 1; from <= len;) {
    // Offset from column 1 of the starting row. With the cursor at column 75 and 10 characters,
    // the first pass writes 6 at offset 74; the second has offset 80 and writes the other 4 at
    // column 1 of the next row.
    int off = col - 1 + from - 1;
    int n = std::min(len - from + 1, 80 - off % 80);
    ui::setcur(row + off / 80, off % 80 + 1);
    ui::wrtattr(text, from, n, field_attr());
    from += n;
  }
  // The callers read the field from the cursor straight after this; length does not even set it
  // itself, as its field starts where the message ended.
  ui::setcur(row, col);
}

int stored_type(int pos) {
  const TableWorkArea& t = TableWork;
  if (t.tableNo == 0 || t.colOrigPos[pos] == 0) return 0;
  // Goes by the column's original position, since its place on the screen may have changed. With
  // first_col 21 and original position 3 the catalog entry is 23. A negative result is a stored
  // computed column.
  return storage::ATTTAB.type[storage::RELTAB.first_col[t.tableNo] + t.colOrigPos[pos] - 1];
}

int32_t stored_root(int pos) {
  const TableWorkArea& t = TableWork;
  if (t.tableNo == 0 || t.colOrigPos[pos] == 0) return 0;
  return storage::ATTTAB.root[storage::RELTAB.first_col[t.tableNo] + t.colOrigPos[pos] - 1];
}

int other_computed(int pos) {
  const TableWorkArea& t = TableWork;
  int n = 0;
  for (int j = 1; j <= t.colCount; ++j)
    if (j != pos && t.colType[j] < 0) ++n;
  return n;
}

void store_name(int pos, const char name[8]) {
  TableWorkArea& t = TableWork;
  // Naming a position past the end takes in the ones before it; those still blank are dropped by
  // close_gaps when the table is appended.
  if (pos > t.colCount) t.colCount = static_cast<int16_t>(pos);
  // fixexp gets the new name while colName still holds the old one, so the copy below has to come
  // last. A first name has no references to change.
  if (core::lenb(t.colName[pos], 8) > 0 && std::memcmp(t.colName[pos], name, 8) != 0)
    fixexp(pos, name);
  std::memcpy(t.colName[pos], name, 8);
}

Step type_menu(int pos, int& code) {
  const TableWorkArea& t = TableWork;
  ui::bld24(12);
  ui::bottom();
  int stored = stored_type(pos);
  // Only rows already stored limit the choice. In an empty table or for a new column this is 0,
  // and no conversion is checked.
  int reference = t.tableRows != 0 ? std::abs(stored) : 0;
  bool frozen = chkatt(pos) == -1;
  // A computed column starts on entry 9, a column without a type on 3 (TEXT), any other on its own
  // type.
  int current = t.colType[pos] < 0 ? kComputedEntry : (t.colType[pos] == 0 ? 3 : t.colType[pos]);

  int codes[9];
  int n = 0;
  if (frozen) {
    codes[n++] = current;
  } else {
    for (int c : kMenuOrder) {
      bool offer = true;
      if (c == kComputedEntry) {
        // A column stored as computed in a table with rows keeps this entry even when the other
        // computed columns have used up the limit.
        offer = (t.tableRows != 0 && stored < 0) || other_computed(pos) <= kMaxComputed;
      } else if (c != 3) {
        offer = reference == 0 || allowed(reference, c);
        // Type 8 has one more condition than the rest: chkatt must give exactly 0, not merely
        // something other than -1.
        if (c == 8 && chkatt(pos) != 0) offer = false;
      }
      if (offer) codes[n++] = c;
    }
  }
  // The computed entry shows the ninth type name.
  for (;;) {
    int chosen = pick_type(241, 14, codes, n, current);
    ui::apxclr(14, 23);
    if (chosen == 0) return Step::Reread;
    if (chosen < 0) return Step::Reset;
    code = chosen;
    return Step::Done;
  }
}

Step expression(int pos, int& type, int& text_len) {
  TableWorkArea& t = TableWork;
  const ui::KeyCod& kc = ui::KEYCOD;
  bool frozen = chkatt(pos) == -1;
  ui::apxclr(14, 23);
  ui::setcur(17, 1);
  ui::msgshw(313);
  core::blank(t.exprText, kExprTextLen);
  if (t.exprHandle[pos] != 0) (void)print_expr(t.exprHandle[pos], t.exprText);
  char before[kExprTextLen];
  // Kept for two uses: an emptied field gets this text back, and the comparison before
  // replace_expr tells whether the user changed anything.
  std::memcpy(before, t.exprText, kExprTextLen);
  int len = core::lenb(t.exprText, kExprTextLen);
  for (;;) {
    ui::bld24(31);
    ui::setcur(18, 1);
    show_field(t.exprText, kExprTextLen);
    int key = 0;
    ui::readxx(t.exprText, kExprTextLen, len, key, field_attr(), 0);
    len = core::lenb(t.exprText, kExprTextLen);
    if (key == kc.esc) {
      ui::apxclr(14, 23);
      return Step::Reread;
    }
    if (key == ui::kHelpKey) {
      ui::apxhlp("133", 0, 0, 0);
      continue;
    }
    if (key == kc.shift_f[5]) return Step::Reset;
    if (common_key(key)) continue;
    if (key != 0) {
      ui::beep();
      continue;
    }
    if (len == 0) {
      // An empty text brings back the one the column had.
      std::memcpy(t.exprText, before, kExprTextLen);
      len = core::lenb(t.exprText, kExprTextLen);
      continue;
    }
    int natural = 0;
    // Builds the work expression that chkexp, work_text_length and store_expr then use, so it has
    // to succeed before any of them runs.
    if (build_expr(t.exprText, len, natural) != 0) continue;
    if (chkexp(pos) != 0) continue;
    // What a TEXT result of this expression needs: a text expression its
    // own longest text, any other the usual width of its type.
    text_len = natural == 3 ? work_text_length() : text_width(natural);

    int result = 0;
    if (frozen) {
      result = std::abs(t.colType[pos]);
      // A column whose type is fixed may get a new expression only if that gives the same type;
      // there is no conversion menu for it.
      if (result != natural) {
        ui::msgvar_text(0, t.colName[pos], 8, 316);
        ui::msgvar_text(1, core::TYPNAM[result - 1], core::lenb(core::TYPNAM[result - 1], 8), 316);
        ui::errmsg(316);
        continue;
      }
    } else {
      int codes[7];
      int n = 0;
      for (int c : {3, 6, 1, 2, 7, 4, 5})
        if (c == 3 || allowed(natural, c)) codes[n++] = c;
      int previous = t.colType[pos] < 0 ? -t.colType[pos] : 0;
      // The earlier result type is proposed again if the new expression can still be converted to
      // it, otherwise the expression's own type.
      int highlight = previous != 0 && (previous == 3 || allowed(natural, previous)) ? previous : natural;
      ui::bld24(12);
      result = pick_type(314, 20, codes, n, highlight);
      ui::apxclr(20, 23);
      if (result < 0) return Step::Reset;
      // Esc in the result menu goes back to the expression field with the typed text still there.
      if (result == 0) continue;
    }
    // The stored expression changes only when the text did.
    if (t.exprHandle[pos] == 0 || std::memcmp(before, t.exprText, kExprTextLen) != 0) {
      if (replace_expr(pos) != 0) continue;
    }
    type = result;
    return Step::Done;
  }
}

Step length(int pos, const char name[8], int type, bool computed, int text_len) {
  TableWorkArea& t = TableWork;
  const ui::KeyCod& kc = ui::KEYCOD;
  ui::apxclr(14, 23);
  // Types other than TEXT keep length 1. A colLength of 0 therefore marks a position with no
  // column defined yet, which the proposal and the Esc branch below rely on.
  int len = 1;
  if (type == 3) {
    int old = std::abs(t.colType[pos]);
    // A new column gets 8, a TEXT column its present length, and a column turning into TEXT the
    // width for its old type, such as 30 for type 4.
    int proposal = t.colLength[pos] == 0 ? 8 : (old == 3 ? t.colLength[pos] : text_width(old));
    if (text_len > 0) proposal = text_len;  // a computed column's
    ui::bld24(31);
    ui::bottom();
    char field[4];
    char digits[8];
    int dl = std::snprintf(digits, sizeof digits, "%d", proposal);
    core::setfield(field, 4, digits, dl);
    int flen = core::lenb(field, 4);
    for (;;) {
      ui::msgvar_int(0, proposal, 242);
      ui::setcur(15, 1);
      ui::msgshw(242);
      show_field(field, 4);
      int key = 0;
      ui::readxx(field, 4, flen, key, field_attr(), 0);
      flen = core::lenb(field, 4);
      if (key == kc.esc) {
        ui::apxclr(14, 23);
        // Nothing was defined here before, so the position itself is cancelled. The position and x
        // that EDTABL hands back are not used.
        if (t.colLength[pos] == 0) {
          int newPos = pos;
          int x = COLCUR.x;
          EDTABL(pos, newPos, x, kCancelPosition);
        } else if (t.colType[pos] >= 0 && t.exprHandle[pos] != 0) {
          release_expr(pos);  // an expression stored for a change not made
        }
        return Step::Reread;
      }
      if (key == ui::kHelpKey) {
        ui::apxhlp("130", 0, 0, 0);
        continue;
      }
      if (key == kc.shift_f[5]) return Step::Reset;
      if (common_key(key)) continue;
      if (key != 0) {
        ui::beep();
        continue;
      }
      int value = 0;
      bool digits_only = true;
      for (int k = 0; k < 4; ++k) {
        char c = field[k];
        // Blanks are skipped wherever they stand, so "1 2" reads as 12. Four characters give at
        // most 9999, which cannot overflow.
        if (c == ' ') continue;
        if (c < '0' || c > '9') digits_only = false;
        else value = value * 10 + (c - '0');
      }
      if (flen == 0 || !digits_only || value < 1 || value > kMaxTextLength) {
        ui::errmsg(243);
        continue;
      }
      len = value;
      break;
    }
  }
  ui::apxclr(14, 23);
  // Checked before name, type and length are stored, so a row that would be too long leaves them
  // as they were. Blank makes ATTFIL ask for the name again from an empty field.
  if (sztabl(pos, tablen(type, len)) > kRowWordsLimit) {
    ui::errmsg(240);
    return Step::Blank;
  }
  store_name(pos, name);
  // A column that is no longer computed must not keep its expression; the handle would outlive the
  // negative type that goes with it.
  if (!computed && t.exprHandle[pos] != 0) release_expr(pos);
  t.colType[pos] = static_cast<int16_t>(computed ? -type : type);
  t.colLength[pos] = static_cast<int16_t>(len);
  coltxt(pos);
  sctabl();
  return Step::Done;
}

void index_question(int pos) {
  TableWorkArea& t = TableWork;
  // A type 8 column is never indexed: the question is skipped and an index word left from an
  // earlier type is cleared.
  if (std::abs(t.colType[pos]) == 8) {
    t.colIndex[pos] = 0;
    return;
  }
  ui::bld24(32);
  ui::bottom();
  for (;;) {
    ui::setcur(15, 1);
    ui::msgshw(244);
    int answer = t.colIndex[pos] != 0 ? 1 : 0;
    int result = 0;
    ui::yesno(answer, result);
    if (result == 1) {
      ui::apxhlp("206", 0, 0, 0);
      continue;
    }
    if (result == 3) {
      F3LIST();
      continue;
    }
    ui::apxclr(15, 15);
    if (result == 2) return;  // Esc keeps the index word as it was
    if (answer == 0) {
      t.colIndex[pos] = 0;
    } else if (t.colIndex[pos] == 0) {
      int32_t root = stored_root(pos);
      // Answering no and later yes brings back the stored root, say 57, rather than asking for a
      // new index. -1 marks an index wanted but not yet made. A column that already has an index
      // word does not get here.
      t.colIndex[pos] = root != 0 ? root : -1;
    }
    return;
  }
}

}  // namespace define::attfil
