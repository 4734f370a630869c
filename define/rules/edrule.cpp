// edrule: changes a rule: its message, then the list of its lines (move,
// insert, remove, edit).  On leaving, the rule is written again under the
// same number; its old rows go only once the new ones are all written.
#include <cstring>

#include "define/rules/rules.h"
#include "define/rules/rulext.h"
#include "define/rules/rulinv.h"
#include "core/shared.h"
#include "storage/rows/rowstore.h"
#include "storage/systables/systab.h"
#include "ui/help/help.h"
#include "ui/input/input.h"
#include "ui/menus/menu.h"
#include "ui/messages/message.h"
#include "ui/screen/screen.h"
#include "core/text.h"

namespace define {

namespace {

constexpr int kPromptRow = 19;

// A line that moved to position 2 or later without a connector is asked
// for one (Esc there gives it the first connector word); line 1 has none.
void ask_connectors() {
  for (int line = 2; line <= RULST.lineCount; ++line) {
    RuleLine& l = RULWRK.line[line - 1];
    if (core::lenb(l.column, 8) == 0 || core::lenb(l.connector, 8) != 0) continue;
    rlmenu(286, 19, 6);
    for (int m = 39; m <= 42; ++m) ui::ldmmsg(m);
    int choice = 1;
    drrlin(line, true);
    Leave how = rlpick(choice, "150");
    ui::apxclr(18, 23);
    if (how == Leave::Chosen && choice <= 4) {
      char text[80];
      int n = ui::msgtxt(text, 38 + choice, 80);
      core::setfield(l.connector, 8, text, n);
    } else {
      char text[80];
      int n = ui::msgtxt(text, 39, 80);
      core::setfield(l.connector, 8, text, n);
    }
    drrlin(line, false);
  }
  // Line 1 joins nothing.
  core::blank(RULWRK.line[0].connector, 8);
  drrlin(1, false);
}

enum class After { Write, Reload };

// Edits line `line` in place (an empty line after the last one becomes a
// new last line when it is filled in); false when the user asked for the
// rule to be reloaded.
bool edit_line(int line) {
  const bool appended = line > RULST.lineCount;
  int result = line;
  ui::bld24(26);
  edrlrw(result);
  if (result == -1) return false;
  if (appended && core::lenb(RULWRK.line[line - 1].column, 8) != 0) RULST.lineCount = static_cast<int16_t>(line);
  return true;
}

void redraw_lines() {
  for (int l = 1; l <= kRuleLines; ++l) drrlin(l, false);
}

// The line list; Esc ends with Write, Shift-F5 or a reset asks to reload.
// The cursor moves over the lines and, while there is room, the empty line
// after the last one, where Enter adds a line.
After line_list(bool& to_message) {
  const ui::KeyCod& k = ui::KEYCOD;
  int current = 1;
  to_message = false;
  for (;;) {
    ui::bld24(41);
    const int last = RULST.lineCount < kRuleLines ? RULST.lineCount + 1 : kRuleLines;
    if (current < 1) current = 1;
    if (current > last) current = last;
    drrlin(current, true);
    ui::setcur(6 + current, 2);
    int key = ui::spchin();
    drrlin(current, false);
    if (key == k.esc) return After::Write;
    if (key == k.down) {
      if (current < last) ++current;
      else ui::beep();
    } else if (key == k.up) {
      if (current > 1) --current;
      else ui::beep();
    } else if (key == k.home) {
      current = 1;
    } else if (key == k.end) {
      current = RULST.lineCount > 0 ? RULST.lineCount : 1;
    } else if (key == k.f[1]) {
      if (RULST.lineCount >= kRuleLines) {
        ui::beep();
        continue;
      }
      if (current > RULST.lineCount) {
        // On the empty line after the last one: that line is the new one.
        if (!edit_line(current)) return After::Reload;
      } else {
        mvrule(current, RULST.lineCount + 1);
        redraw_lines();
        if (!edit_line(current)) return After::Reload;
        // Nothing was entered: the gap closes again.
        if (core::lenb(RULWRK.line[current - 1].column, 8) == 0) mvrule(RULST.lineCount, current);
      }
      ask_connectors();
      redraw_lines();
    } else if (key == k.f[2]) {
      if (current > RULST.lineCount) {
        ui::beep();
        continue;
      }
      mvrule(RULST.lineCount, current);
      ask_connectors();
      redraw_lines();
    } else if (key == k.pgup) {
      to_message = true;
      return After::Write;
    } else if (key == k.enter) {
      if (!edit_line(current)) return After::Reload;
      ask_connectors();
      redraw_lines();
    } else if (key == ui::kHelpKey) {
      ui::apxhlp("148", 0, 0, 0);
    } else if (key == k.f[3]) {
      rllist();
    } else if (key == k.shift_f[10]) {
      ui::tgl24();
    } else if (key == k.shift_f[5]) {
      return After::Reload;
    } else if (key == k.f[8] && core::DEBUGL.level > 3) {
      // the dump key does nothing
    } else {
      ui::beep();
    }
  }
}

}  // namespace

void edrule() {
  gtrule();
  if (RULST.ruleNo == 0) return;
  const int32_t number = RULST.ruleNo;
  for (;;) {
    RULST.ruleNo = number;
    if (ldrule() != 0) return;
    drrule();
    bool reload = false;
    bool to_message = true;
    while (to_message && !reload) {
      Leave how = rlask(274, kPromptRow, RULWRK.message, kRuleMsgLen, "147", 42);
      ui::apxclr(kPromptRow, kPromptRow + 1);
      if (how == Leave::Reset) {
        reload = true;
        break;
      }
      drrlmsg();
      if (how == Leave::Esc) break;  // ends the change, as Esc in the lines does
      reload = line_list(to_message) == After::Reload;
    }
    if (reload) continue;
    break;
  }
  rlsave();
}

void rlsave() {
  // The new rows first, then the old ones go: a rule that cannot be
  // written is kept as it was.
  const int32_t boundary = storage::rowend();
  const storage::SysMark mark = storage::sysmrk(RULST.rulesTableNo);
  const int old_rows = rlrows_upto(boundary);
  if (wrrule(1) != 0) return;
  if (dlrule_upto(boundary) || dlrule_upto(boundary)) return;
  // The old rows would not go.  While all of them are still there, the new
  // ones are taken back, so the rule stays as it was rather than twice;
  // once some are gone, the rest must go too.
  if (!(rlrows_upto(boundary) == old_rows && storage::sysund(1, mark) == 0)) (void)dlrule_upto(boundary);
  ui::errmsg(279);
}

}  // namespace define
