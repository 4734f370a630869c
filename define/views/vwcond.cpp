// The conditions of a view: loading them (ldvcnd), drawing them (drvcnd),
// shifting lines (mvvcnd), closing gaps, entering them for a view without
// conditions (advcnd) and the line list that changes them (mdvcnd).
#include <cstring>

#include "define/rules/rules.h"
#include "define/rules/rulext.h"
#include "define/rules/rulinv.h"
#include "define/views/views.h"
#include "define/views/vwrows.h"
#include "core/shared.h"
#include "core/le.h"
#include "core/chrtab.h"
#include "core/text.h"
#include "ui/help/help.h"
#include "ui/input/input.h"
#include "ui/messages/message.h"
#include "ui/screen/screen.h"

namespace define {

namespace {

constexpr int kHeadRow = 6;
// Screen columns of the connector, column, operator and value.
constexpr int kColConnector = 2, kColColumn = 12, kColOp = 22, kColValue = 32;

// Both arguments are 0-based array indexes, while drvlin and mvvcnd take 1-based line numbers and
// subtract 1 themselves.
void copy_line(int to, int from) {
  std::memcpy(ViewWork.connector[to], ViewWork.connector[from], 8);
  std::memcpy(ViewWork.condColumn[to], ViewWork.condColumn[from], 8);
  std::memcpy(ViewWork.condOp[to], ViewWork.condOp[from], 8);
  std::memcpy(ViewWork.condValue[to], ViewWork.condValue[from], kViewValueLen);
}

void blank_line(int i) {
  core::blank(ViewWork.connector[i], 8);
  core::blank(ViewWork.condColumn[i], 8);
  core::blank(ViewWork.condOp[i], 8);
  core::blank(ViewWork.condValue[i], kViewValueLen);
}

bool view_has(const char name[8]) {
  for (int k = 0; k < VIEWST.columnCount; ++k)
    if (core::streq(ViewWork.columnNames[k], name, 8)) return true;
  return false;
}

// The text is cut at 10 characters because the fields start 10 columns apart (2, 12, 22, 32); a
// longer one would run into the next heading.
void heading(int message, int col) {
  char text[80];
  int n = ui::msgtxt(text, message, 80);
  ui::setcur(kHeadRow, col);
  ui::wrtext(text, n < 10 ? n : 10);
}

}  // namespace

// Builds all 80 characters before writing, so one call replaces whatever the row showed, highlight
// included. Screen columns count from 1 and the buffer from 0, hence the - 1 on each offset.
void drvlin(int line, bool highlight) {
  if (line < 1 || line > kViewConds) return;
  const int i = line - 1;
  char row[80];
  core::blank(row, 80);
  std::memcpy(row + kColConnector - 1, ViewWork.connector[i], 8);
  std::memcpy(row + kColColumn - 1, ViewWork.condColumn[i], 8);
  std::memcpy(row + kColOp - 1, ViewWork.condOp[i], 8);
  std::memcpy(row + kColValue - 1, ViewWork.condValue[i], kViewValueLen);
  ui::setcur(kHeadRow + line, 1);
  if (highlight) ui::wrtattr(row, 1, 80, ui::revatt(static_cast<uint8_t>(core::COLORS.attr)));
  else ui::wrtext(row, 80);
}

void drvcnd() {
  ui::apxclr(kHeadRow, 23);
  heading(282, kColConnector);
  heading(284, kColColumn);
  heading(308, kColValue);
  for (int l = 1; l <= kViewConds; ++l) drvlin(l, false);
}

// Rebuilds the lines from the stored rows, which drops unsaved edits. Rows are matched by
// storedName, not by the name being edited, and a condition on a column the view no longer has is
// skipped, so the column list must be filled first.
void ldvcnd() {
  VIEWST.conditionCount = 0;
  for (int i = 0; i < kViewConds; ++i) blank_line(i);
  std::vector<VwRow> rows;
  (void)vwread(VIEWST.condTableNo, rows);
  for (const VwRow& r : rows) {
    const storage::ViewCondRow row = r.cond();
    if (!vwmine(r, VIEWST.storedName) || !view_has(row.column)) continue;
    if (VIEWST.conditionCount == kViewConds) break;  // more lines than a view holds
    const int i = VIEWST.conditionCount++;
    const int32_t code = row.connector;
    // The first line kept gets no connector, even when its row stores one, since rows before it
    // may have been skipped. Codes 0 to 3 select messages 39 to 42; for other codes the field
    // stays blank.
    if (i > 0 && code >= 0 && code <= 3) {
      char text[80];
      int n = ui::msgtxt(text, 39 + code, 80);
      core::setfield(ViewWork.connector[i], 8, text, n);
    }
    std::memcpy(ViewWork.condColumn[i], row.column, 8);
    putboo(row.op, ViewWork.condOp[i]);
    std::memcpy(ViewWork.condValue[i], row.value, kViewValueLen);
  }
}

// With from < to, a blank line opens at from: lines A B C with from 2 and to 4 become A, blank, B,
// C. Otherwise line to is removed and the lines up to from move up: A B C D with from 4 and to 2
// become A C D. Equal numbers just blank that line, which is how the last one is deleted.
void mvvcnd(int from, int to) {
  if (from < 1 || to < 1 || from > kViewConds || to > kViewConds) return;
  if (from < to) {
    // Runs from the bottom up so that each line is copied before it is overwritten.
    for (int i = to - 1; i >= from; --i) copy_line(i, i - 1);
    blank_line(from - 1);
    if (VIEWST.conditionCount < kViewConds) ++VIEWST.conditionCount;
  } else {
    if (to > VIEWST.conditionCount) return;
    for (int i = to - 1; i < from - 1; ++i) copy_line(i, i + 1);
    blank_line(from - 1);
    if (VIEWST.conditionCount > 0) --VIEWST.conditionCount;
  }
}

// Packs the lines that have a column to the top in their order and recounts them. condition_rows
// stops at the first blank column, so a gap left here would cut off the conditions after it when
// the view is stored.
void vwclose() {
  int n = 0;
  for (int i = 0; i < kViewConds; ++i) {
    if (core::lenb(ViewWork.condColumn[i], 8) == 0) continue;
    if (i != n) copy_line(n, i);
    ++n;
  }
  for (int i = n; i < kViewConds; ++i) blank_line(i);
  // Line 1 joins nothing; a line that moved up keeps its word.
  core::blank(ViewWork.connector[0], 8);
  // A line without a connector gets the text of message 39, the same one ldvcnd shows for code 0.
  for (int i = 1; i < n; ++i)
    if (core::lenb(ViewWork.connector[i], 8) == 0) {
      char text[80];
      int len = ui::msgtxt(text, 39, 80);
      core::setfield(ViewWork.connector[i], 8, text, len);
    }
  VIEWST.conditionCount = static_cast<int16_t>(n);
}

void advcnd() {
  if (VIEWST.columnCount == 0) return;
  for (;;) {
    ui::msgvar_text(8, ViewWork.viewName, core::lenb(ViewWork.viewName, 8), 210);
    ui::msgtxt(ui::SCRTXT.status, 210, 80);
    drvcnd();
    bool reset = false;
    for (int line = 1; line <= kViewConds; ++line) {
      int result = line;
      edvwrw(result);
      if (result == 0) break;
      if (result == -1) {
        reset = true;
        break;
      }
      if (line > VIEWST.conditionCount) VIEWST.conditionCount = static_cast<int16_t>(line);
    }
    if (!reset) break;
    ldvcnd();
  }
  vwclose();
}

void mdvcnd() {
  const ui::KeyCod& k = ui::KEYCOD;
  ui::msgvar_text(8, ViewWork.viewName, core::lenb(ViewWork.viewName, 8), 210);
  ui::msgtxt(ui::SCRTXT.status, 210, 80);
  drvcnd();
  int current = 1;
  for (;;) {
    ui::bld24(38);
    ui::bottom();
    const int last = VIEWST.conditionCount < kViewConds ? VIEWST.conditionCount + 1 : kViewConds;
    if (current < 1) current = 1;
    if (current > last) current = last;
    drvlin(current, true);
    ui::setcur(kHeadRow + current, 2);
    int key = ui::spchin();
    drvlin(current, false);
    if (key == k.esc) break;
    if (key == k.enter) {
      int result = current;
      edvwrw(result);
      if (result == -1) {
        ldvcnd();
        drvcnd();
        continue;
      }
      // An appended line counts only once it has a column; an entry left empty does not extend the
      // list.
      if (current > VIEWST.conditionCount && core::lenb(ViewWork.condColumn[current - 1], 8) != 0)
        VIEWST.conditionCount = static_cast<int16_t>(current);
    } else if (key == k.down) {
      if (current < last) ++current;
      else ui::beep();
    } else if (key == k.up) {
      if (current > 1) --current;
      else ui::beep();
    } else if (key == k.home) {
      current = 1;
    } else if (key == k.end) {
      current = VIEWST.conditionCount > 0 ? VIEWST.conditionCount : 1;
    } else if (key == k.f[1]) {
      // Inserting needs a free line and an existing condition to push down; the append line is
      // already blank.
      if (VIEWST.conditionCount >= kViewConds || current > VIEWST.conditionCount) {
        ui::beep();
        continue;
      }
      mvvcnd(current, VIEWST.conditionCount + 1);
      drvcnd();
    } else if (key == k.f[2]) {
      if (current > VIEWST.conditionCount) {
        ui::beep();
        continue;
      }
      // The last line is from and the current one is to, which selects the closing branch of
      // mvvcnd.
      mvvcnd(VIEWST.conditionCount, current);
      drvcnd();
    } else if (key == ui::kHelpKey) {
      ui::apxhlp("401", 0, 0, 0);
    } else if (key == k.f[3]) {
      rllist();
    } else if (key == k.shift_f[10]) {
      ui::tgl24();
    } else if (key == k.shift_f[5]) {
      ldvcnd();
      drvcnd();
    } else if (key == k.f[8] && core::DEBUGL.level > 3) {
      // the dump key does nothing
    } else {
      ui::beep();
    }
  }
  // Lines opened and left blank are closed up, so no condition after a
  // gap is lost.
  vwclose();
}

}  // namespace define
