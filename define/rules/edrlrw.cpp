// edrlrw: edits one condition line of the rule work area: its connector
// (lines 2..10), column, operator, and the value or the column compared
// with.  The line changes only when it is complete.
#include <cstdlib>
#include <cstring>

#include "define/rules/rules.h"
#include "define/rules/rulext.h"
#include "define/rules/rulinv.h"
#include "core/shared.h"
#include "storage/catalog/catalog.h"
#include "ui/menus/menu.h"
#include "ui/messages/message.h"
#include "ui/screen/screen.h"
#include "values/convert.h"
#include "core/text.h"
#include "values/types.h"

namespace define {

namespace {

// Each step function returns the step to run next. Store, End and Reset are the ones that leave
// the loop in edrlrw.
enum class Step { Connector, Column, Operator, Value, CmpTable, CmpColumn, Store, End, Reset };

constexpr int kMenuRowHigh = 18;  // column and table menus
constexpr int kMenuRowLow = 19;   // connector and operator menus
constexpr int kPromptRow = 20;

// Operator menu messages in menu order, with their codes.
struct OpItem {
  int message, code;
};
// Codes 1 and 2 take no operand, 3 to 9 take a value and 13 to 18 take a column of a table; op()
// branches on these ranges.
constexpr OpItem kOperators[] = {{24, 3}, {25, 4}, {26, 5},  {27, 6},  {28, 7},  {29, 8},
                                 {30, 9}, {31, 1}, {32, 2},  {33, 13}, {34, 14}, {35, 15},
                                 {36, 16}, {37, 17}, {38, 18}};

void clear_menu_area() { ui::apxclr(kMenuRowHigh, 23); }

void text8(int number, char out[8]) {
  char text[80];
  int n = ui::msgtxt(text, number, 80);
  core::setfield(out, 8, text, n);
}

// A typed name the line cannot use: a column that table t does not have
// (t = 0: that no table has), or, with `table` set, a comparison table.
void not_found(const char name[8], int t, bool table = false) {
  // `table` wins over t. With t = 0 no single table was searched, so there is no table name to
  // report.
  const int number = table ? 412 : (t != 0 ? 410 : 411);
  ui::msgvar_text(0, name, core::lenb(name, 8), number);
  if (number == 410) ui::msgvar_text(1, storage::RELTAB.name[t], core::lenb(storage::RELTAB.name[t], 8), number);
  ui::errmsg(number);
}

// The state of the line being edited.
struct Edit {
  int line;
  // A working copy: the steps change only this, and the rule keeps its old line until Store.
  RuleLine work;
  int16_t every;
  int column = 0;  // catalog index of the chosen column (its type)
  // Catalog index of the compared table, set by cmp_table() before cmp_column() reads it.
  int cmp_table = 0;
};

Step connector(Edit& e) {
  rlmenu(286, kMenuRowLow, 6);
  for (int m = 39; m <= 42; ++m) ui::ldmmsg(m);
  ui::ldmmsg(60);
  int code = connector_code(e.work.connector);
  // Starts the menu on the present connector: code 2 preselects entry 3, and a code above 3 falls
  // back to entry 1.
  int choice = code <= 3 ? code + 1 : 1;
  Leave how = rlpick(choice, "150");
  clear_menu_area();
  if (how == Leave::Reset) return Step::Reset;
  // The fifth entry, message 60, ends the rule just as Esc does.
  if (how == Leave::Esc || choice == 5) return Step::End;
  // Entries 1 to 4 were loaded from messages 39 to 42, so 38 + choice fetches the text of the
  // entry picked.
  text8(38 + choice, e.work.connector);
  return Step::Column;
}

// The column menu: the columns of the rule's table, or every column name of
// the database once; hidden names left out; then the type-a-name entry.
Step column(Edit& e) {
  const storage::RelTab& r = storage::RELTAB;
  const storage::AttTab& a = storage::ATTTAB;
  const int back = e.line >= 2 ? 1 : 0;
  int t = RULST.allTables != 0 ? 0 : rule_table_no(RULST.ruleTable);
  // Comes round again, with the menu rebuilt, after Esc at the name prompt or a name that was not
  // found.
  for (;;) {
    rlmenu(309, kMenuRowHigh, 24);
    // Maps menu entries to catalog columns: entry k is listed[k - 1]. Skipped columns make the two
    // numberings differ.
    int16_t listed[storage::kMaxColumns + 1];
    int n = 0;
    for (int tt = 1; tt <= r.count && tt <= storage::kMaxTables; ++tt) {
      if (t != 0 && tt != t) continue;
      if (r.row_count[tt] < 0 || rlhide(r.name[tt], 0)) continue;
      int first = r.first_col[tt];
      for (int c = first; c < first + r.col_count[tt] && c <= a.count; ++c) {
        if (c < 1 || rlhide(a.name[c], 1)) continue;
        bool seen = false;
        // A name found in several tables is listed once, and its first listed column supplies the
        // type used by the later steps.
        for (int k = 0; k < n && !seen; ++k) seen = core::streq(a.name[listed[k]], a.name[c], 8);
        if (seen || !rlroom(8, 1)) continue;
        listed[n++] = static_cast<int16_t>(c);
        ui::ldmenu(a.name[c], 8, ui::MNUDEF.count + 1);
      }
    }
    ui::ldmmsg(45);
    int choice = 1;
    int current = 0;
    for (int k = 0; k < n; ++k)
      if (core::streq(a.name[listed[k]], e.work.column, 8)) choice = k + 1;
    Leave how = rlpick(choice, "157");
    clear_menu_area();
    if (how == Leave::Reset) return Step::Reset;
    if (how == Leave::Esc) return back ? Step::Connector : Step::End;
    // Entry n + 1 is the type-a-name entry, so a choice above n has no place in listed.
    if (choice <= n) {
      current = listed[choice - 1];
    } else {
      char name[8];
      core::blank(name, 8);
      how = rlask(47, kPromptRow, name, 8, "157");
      ui::apxclr(kPromptRow, kPromptRow + 1);
      if (how == Leave::Reset) return Step::Reset;
      if (how == Leave::Esc) continue;
      current = t != 0 ? table_column(t, name) : any_column(name);
      if (current == 0) {
        not_found(name, t);
        continue;
      }
    }
    // op() and value() look up the column's type through this index, so it has to be set on both
    // the menu and the typed path.
    e.column = current;
    std::memcpy(e.work.column, a.name[current], 8);
    if (RULST.allTables != 0) every_word(e.work.table);
    else std::memcpy(e.work.table, RULST.ruleTable, 8);
    e.every = RULST.allTables != 0 ? 1 : 0;
    return Step::Operator;
  }
}

Step op(Edit& e) {
  const int type = std::abs(storage::ATTTAB.type[e.column]);
  rlmenu(289, kMenuRowLow, 4);
  int codes[16];
  int n = 0;
  int choice = 1;
  // Read before putboo replaces the operator. It preselects the menu entry and later decides
  // whether the old value is kept.
  int was = storage::locboo(e.work.op, 8);
  for (const OpItem& o : kOperators) {
    // Operator 9 is offered for text columns only. Leaving it out shifts the entries behind it:
    // entry 7 is code 9 for a text column and code 1 for others, hence the codes array.
    if (o.code == 9 && !values::is_text_type(type)) continue;
    ui::ldmmsg(o.message);
    codes[n++] = o.code;
    if (o.code == was) choice = n;
  }
  Leave how = rlpick(choice, "153");
  clear_menu_area();
  if (how == Leave::Reset) return Step::Reset;
  if (how == Leave::Esc) return e.line >= 2 ? Step::Connector : Step::Column;
  int code = codes[choice - 1];
  putboo(code, e.work.op);
  // These operators stand alone, so operands left from an earlier operator are blanked and the
  // line is complete.
  if (code == 1 || code == 2) {
    core::blank(e.work.value, kRuleValueLen);
    core::blank(e.work.cmp_column, 8);
    core::blank(e.work.cmp_table, 8);
    return Step::Store;
  }
  if (code >= 13) return Step::CmpTable;
  core::blank(e.work.cmp_column, 8);
  core::blank(e.work.cmp_table, 8);
  // Coming from a column comparison, the prompt starts empty. Between two value operators the old
  // value stays in the field for editing.
  if (was >= 13) core::blank(e.work.value, kRuleValueLen);
  return Step::Value;
}

// Asks until the value is not empty and fits the column's type. Text is taken as typed.
Step value(Edit& e) {
  const int type = std::abs(storage::ATTTAB.type[e.column]);
  for (;;) {
    Leave how = rlask(290, kPromptRow, e.work.value, kRuleValueLen, "154");
    ui::apxclr(kPromptRow, kPromptRow + 1);
    if (how == Leave::Reset) return Step::Reset;
    if (how == Leave::Esc) return Step::Operator;
    int len = core::lenb(e.work.value, kRuleValueLen);
    if (len == 0) {
      ui::beep();
      continue;
    }
    if (!values::is_text_type(type)) {
      uint8_t converted[64];
      // The conversion is only a test: its result is dropped and the line keeps the typed
      // characters. The range check comes first, so attmov is called only with types 1 to 8.
      if (type < 1 || type > 8 || values::attmov(e.work.value, len, type, converted) != 0) {
        // TYPNAM is indexed from 0, so type 3 uses entry 2; a type outside 1..8 shows entry 0
        // rather than reading past the names.
        ui::msgvar_text(0, core::TYPNAM[type >= 1 && type <= 8 ? type - 1 : 0], 8, 50);
        ui::msgvar_text(1, e.work.column, core::lenb(e.work.column, 8), 50);
        ui::errmsg(50);
        continue;
      }
    }
    return Step::Store;
  }
}

Step cmp_table(Edit& e) {
  const storage::RelTab& r = storage::RELTAB;
  for (;;) {
    rlmenu(291, kMenuRowHigh, 24);
    int16_t listed[storage::kMaxTables + 1];
    int n = 0;
    int choice = 1;
    for (int t = 1; t <= r.count && t <= storage::kMaxTables; ++t) {
      if (r.row_count[t] < 0 || rlhide(r.name[t], 0) || !rlroom(8, 1)) continue;
      listed[n++] = static_cast<int16_t>(t);
      ui::ldmenu(r.name[t], 8, ui::MNUDEF.count + 1);
      // Puts the menu on the table chosen before, which helps when the user comes back from the
      // column menu with Esc.
      if (core::streq(r.name[t], e.work.cmp_table, 8)) choice = n;
    }
    ui::ldmmsg(287);
    Leave how = rlpick(choice, "156");
    clear_menu_area();
    if (how == Leave::Reset) return Step::Reset;
    if (how == Leave::Esc) return Step::Operator;
    // Choices up to n are listed tables; the entry behind them, message 287, asks for a typed
    // name.
    if (choice <= n) {
      e.cmp_table = listed[choice - 1];
    } else {
      char name[8];
      core::blank(name, 8);
      how = rlask(291, kPromptRow, name, 8, "156");
      ui::apxclr(kPromptRow, kPromptRow + 1);
      if (how == Leave::Reset) return Step::Reset;
      if (how == Leave::Esc) continue;
      e.cmp_table = rule_table_no(name);
      // Table numbers start at 1, so 0 means the name is unknown; the menu is shown again after
      // the message.
      if (e.cmp_table == 0) {
        not_found(name, 0, true);
        continue;
      }
    }
    std::memcpy(e.work.cmp_table, r.name[e.cmp_table], 8);
    return Step::CmpColumn;
  }
}

Step cmp_column(Edit& e) {
  const storage::RelTab& r = storage::RELTAB;
  const storage::AttTab& a = storage::ATTTAB;
  const int t = e.cmp_table;
  for (;;) {
    rlmenu(309, kMenuRowHigh, 24);
    int16_t listed[storage::kMaxColumns + 1];
    int n = 0;
    int choice = 1;
    int first = r.first_col[t];
    // A table's columns lie together in the catalog: with first column 5 and 3 columns, c runs
    // over 5, 6 and 7. The test against a.count keeps it inside the catalog.
    for (int c = first; c < first + r.col_count[t] && c <= a.count; ++c) {
      if (c < 1 || rlhide(a.name[c], 1) || !rlroom(8, 1)) continue;
      listed[n++] = static_cast<int16_t>(c);
      ui::ldmenu(a.name[c], 8, ui::MNUDEF.count + 1);
      if (core::streq(a.name[c], e.work.cmp_column, 8)) choice = n;
    }
    ui::ldmmsg(45);
    Leave how = rlpick(choice, "155");
    clear_menu_area();
    if (how == Leave::Reset) return Step::Reset;
    if (how == Leave::Esc) return Step::CmpTable;
    int c = 0;
    if (choice <= n) {
      c = listed[choice - 1];
    } else {
      char name[8];
      core::blank(name, 8);
      how = rlask(47, kPromptRow, name, 8, "155");
      ui::apxclr(kPromptRow, kPromptRow + 1);
      if (how == Leave::Reset) return Step::Reset;
      if (how == Leave::Esc) continue;
      c = table_column(t, name);
      if (c == 0) {
        not_found(name, t);
        continue;
      }
    }
    std::memcpy(e.work.cmp_column, a.name[c], 8);
    // The line now compares with a column, so a value left from an earlier operator must not be
    // stored with it.
    core::blank(e.work.value, kRuleValueLen);
    return Step::Store;
  }
}

}  // namespace

// `line` carries the number in and the result out: unchanged when the line was stored, 0 when the
// user ended or the number is out of range, -1 for a reset. adrule counts a line only in the first
// case and starts the rule again on -1.
void edrlrw(int& line) {
  if (line < 1 || line > kRuleLines) {
    line = 0;
    return;
  }
  Edit e{line, RULWRK.line[line - 1], RULST.every[line - 1]};
  // The first line has nothing before it to be joined to, so its connector is kept blank.
  if (line == 1) core::blank(e.work.connector, 8);
  Step s = line >= 2 ? Step::Connector : Step::Column;
  for (;;) {
    switch (s) {
      case Step::Connector: s = connector(e); break;
      case Step::Column: s = column(e); break;
      case Step::Operator: s = op(e); break;
      case Step::Value: s = value(e); break;
      case Step::CmpTable: s = cmp_table(e); break;
      case Step::CmpColumn: s = cmp_column(e); break;
      case Step::Store:
        // The one place where the edited line reaches the rule. The line and its every flag are
        // stored together, and before drrlin, which draws from RULWRK.
        RULWRK.line[line - 1] = e.work;
        RULST.every[line - 1] = e.every;
        drrlin(line, false);
        return;
      case Step::End:
        line = 0;
        return;
      case Step::Reset:
        line = -1;
        return;
    }
  }
}

}  // namespace define
