// edvwrw: edits one condition line of a view: its connector (lines 2..10),
// one of the view's columns, the operator and, for most operators, a value
// that must suit the column's type.  The line changes only when complete.
#include <cstdlib>
#include <cstring>

#include "define/rules/rules.h"
#include "define/rules/rulinv.h"
#include "define/views/views.h"
#include "core/shared.h"
#include "core/chrtab.h"
#include "core/text.h"
#include "storage/catalog/catalog.h"
#include "ui/menus/menu.h"
#include "ui/messages/message.h"
#include "ui/screen/screen.h"
#include "values/convert.h"
#include "values/types.h"

namespace define {

namespace {

// States of the loop in edvwrw. Each step function asks one question and returns the state to run
// next, so Esc can go back to the previous question, and Reset abandons the line.
enum class Step { Connector, Column, Operator, Value, Store, End, Reset };

constexpr int kMenuRow = 19;
constexpr int kPromptRow = 20;

struct OpItem {
  int message, code;
};
// Menu order, not code order: the position picked is turned back into a code through the codes
// array in op, which has room for exactly these nine.
constexpr OpItem kOperators[] = {{24, 3}, {25, 4}, {26, 5}, {27, 6}, {28, 7},
                                 {29, 8}, {30, 9}, {31, 1}, {32, 2}};

// Working copy of the line. ViewWork is written from it only in the Store step, so leaving early
// keeps the old condition.
struct Edit {
  int line;
  char connector[8], column[8], op[8], value[kViewValueLen];
  int type = 0;  // the chosen column's type
};

void clear_menu_area() { ui::apxclr(kMenuRow - 1, 23); }

// Finds the type through the column's source entry in ATTTAB and drops its sign. The result is 0
// when the name is not in the view or its source index is out of range.
int column_type(const char name[8]) {
  for (int k = 0; k < VIEWST.columnCount; ++k)
    if (core::streq(ViewWork.columnNames[k], name, 8)) {
      int src = ViewWork.sourceColumn[k];
      return src >= 1 && src <= storage::ATTTAB.count ? std::abs(storage::ATTTAB.type[src]) : 0;
    }
  return 0;
}

Step connector(Edit& e) {
  rlmenu(286, kMenuRow, 6);
  for (int m = 39; m <= 42; ++m) ui::ldmmsg(m);
  ui::ldmmsg(60);
  int code = connector_code(e.connector);
  // Preselects the connector the line already has: code 2 gives item 3, which is message 41. A
  // code above 3 falls back to item 1.
  int choice = code <= 3 ? code + 1 : 1;
  Leave how = rlpick(choice, "187");
  clear_menu_area();
  if (how == Leave::Reset) return Step::Reset;
  if (how == Leave::Esc || choice == 5) return Step::End;
  char text[80];
  // The stored connector is the menu item's own text: items 1 to 4 are messages 39 to 42. Item 5
  // has already left above.
  int n = ui::msgtxt(text, 38 + choice, 80);
  core::setfield(e.connector, 8, text, n);
  return Step::Column;
}

Step column(Edit& e) {
  rlmenu(309, kMenuRow, 24);
  int choice = 1;
  int listed = 0;
  for (int k = 0; k < VIEWST.columnCount && rlroom(8, 0); ++k) {
    ui::ldmenu(ViewWork.columnNames[k], 8, ui::MNUDEF.count + 1);
    ++listed;
    if (core::streq(ViewWork.columnNames[k], e.column, 8)) choice = listed;
  }
  Leave how = rlpick(choice, "188");
  clear_menu_area();
  if (how == Leave::Reset) return Step::Reset;
  // Line 1 has no connector to go back to: Esc ends the conditions.
  if (how == Leave::Esc) return e.line >= 2 ? Step::Connector : Step::End;
  // No column is skipped while listing, so menu position and column index differ by exactly one.
  std::memcpy(e.column, ViewWork.columnNames[choice - 1], 8);
  // The type must follow the new column before the next steps, as op filters the operators by it
  // and value checks the input against it.
  e.type = column_type(e.column);
  return Step::Operator;
}

Step op(Edit& e) {
  rlmenu(289, kMenuRow, 4);
  int codes[9];
  int n = 0, choice = 1;
  const int was = storage::locboo(e.op, 8);
  for (const OpItem& o : kOperators) {
    // Operator 9 is offered for text columns only. For another type the menu closes up, so item 7
    // is then codes[6], which is operator 1.
    if (o.code == 9 && !values::is_text_type(e.type)) continue;
    ui::ldmmsg(o.message);
    codes[n++] = o.code;
    if (o.code == was) choice = n;
  }
  Leave how = rlpick(choice, "189");
  clear_menu_area();
  if (how == Leave::Reset) return Step::Reset;
  if (how == Leave::Esc) return Step::Column;
  const int code = codes[choice - 1];
  putboo(code, e.op);
  // Operators 1 and 2 take no value. A value left from an earlier operator is blanked so that it
  // is not stored with them.
  if (code == 1 || code == 2) {
    core::blank(e.value, kViewValueLen);
    return Step::Store;
  }
  return Step::Value;
}

Step value(Edit& e) {
  for (;;) {
    Leave how = rlask(290, kPromptRow, e.value, kViewValueLen, "190");
    ui::apxclr(kPromptRow, kPromptRow + 1);
    if (how == Leave::Reset) return Step::Reset;
    if (how == Leave::Esc) return Step::Operator;
    const int len = core::lenb(e.value, kViewValueLen);
    // An empty answer is refused and asked again; the user leaves this step without a value only
    // by Esc or Reset.
    if (len == 0) {
      ui::beep();
      continue;
    }
    if (!values::is_text_type(e.type)) {
      uint8_t converted[64];
      // The conversion serves only as a test: its result is dropped and the value is kept as
      // typed. Types outside 1 to 8 are refused before attmov is called.
      if (e.type < 1 || e.type > 8 || values::attmov(e.value, len, e.type, converted) != 0) {
        // Keeps the TYPNAM index in range when the type is unknown, for example 0 from
        // column_type.
        const int t = e.type >= 1 && e.type <= 8 ? e.type : 1;
        ui::msgvar_text(0, core::TYPNAM[t - 1], 8, 50);
        ui::msgvar_text(1, e.column, core::lenb(e.column, 8), 50);
        ui::errmsg(50);
        continue;
      }
    }
    return Step::Store;
  }
}

}  // namespace

// The line number is also the result: unchanged when the condition was stored, 0 when the user
// ended or nothing can be edited, and -1 after Reset.
void edvwrw(int& line) {
  if (line < 1 || line > kViewConds || VIEWST.columnCount == 0) {
    line = 0;
    return;
  }
  const int i = line - 1;
  Edit e{line, {}, {}, {}, {}};
  std::memcpy(e.connector, ViewWork.connector[i], 8);
  std::memcpy(e.column, ViewWork.condColumn[i], 8);
  std::memcpy(e.op, ViewWork.condOp[i], 8);
  std::memcpy(e.value, ViewWork.condValue[i], kViewValueLen);
  e.type = column_type(e.column);
  // The first condition has nothing before it to connect to, so its connector is blanked and is
  // stored that way.
  if (line == 1) core::blank(e.connector, 8);
  drvlin(line, true);
  Step s = line >= 2 ? Step::Connector : Step::Column;
  for (;;) {
    switch (s) {
      case Step::Connector: s = connector(e); break;
      case Step::Column: s = column(e); break;
      case Step::Operator: s = op(e); break;
      case Step::Value: s = value(e); break;
      case Step::Store:
        std::memcpy(ViewWork.connector[i], e.connector, 8);
        std::memcpy(ViewWork.condColumn[i], e.column, 8);
        std::memcpy(ViewWork.condOp[i], e.op, 8);
        std::memcpy(ViewWork.condValue[i], e.value, kViewValueLen);
        drvlin(line, false);
        return;
      case Step::End:
        drvlin(line, false);
        line = 0;
        return;
      case Step::Reset:
        line = -1;
        return;
    }
  }
}

}  // namespace define
