// Data-entry rules: numbered checks of up to ten condition lines and a
// message, kept as rows of the hidden rules table (keyword 55, columns
// keywords 56..63).  The rules menu and its screens, and the reading and
// writing of a rule's rows.
#pragma once

#include <cstdint>

#include "storage/systables/sysrows.h"

namespace define {

inline constexpr int kRuleLines = 10;
inline constexpr int kRuleMsgLen = 40;
inline constexpr int kRuleValueLen = 40;
inline constexpr int kRuleRowWords = storage::kRuleRowWords;
inline constexpr int kRulesListed = 20;

// One condition line as it is edited (blank-padded texts).
struct RuleLine {
  char connector[8];
  char column[8];
  char table[8];
  char op[8];
  char cmp_column[8];
  char cmp_table[8];
  char value[kRuleValueLen];
};
static_assert(sizeof(RuleLine) == 88, "a rule line is six names and a value");

// The rule being edited: the message, then ten lines.
struct RuleWork {
  char message[kRuleMsgLen];
  RuleLine line[kRuleLines];  // line[0] is line 1
};
static_assert(sizeof(RuleWork) == 920, "the rule work area");

// The rules block shared by the rules modules.
struct RuleState {
  int16_t lineCount = 0;
  int16_t rulesTableNo = 0;  // 0 = rules unavailable
  int32_t ruleNo = 0;
  int32_t firstRow = 0;      // 0 = search from the table's first row
  int32_t highestRuleNo = 0;
  int16_t allTables = 0;     // 1 when the rule is bound to no one table
  char ruleTable[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  // Per line: 1 when the line names every table that has its column (the
  // table is stored blank).  Kept beside the texts, so a table text never
  // decides it.
  int16_t every[kRuleLines] = {};
};

extern RuleWork RULWRK;
extern RuleState RULST;

// The rules menu (definition menu item 4).
void dorule();
// Finds or creates the rules table: rulesTableNo and highestRuleNo (both 0
// when rules cannot be used, the user having seen why).
void rultab();
void adrule();
void edrule();
void rmrule();
// Edits line `line` (1..10); out: 0 the user ended the rule, -1 reset
// (Shift-F5), otherwise unchanged.
void edrlrw(int& line);
// Writes RULWRK as rule ruleNo.  flag 1: a rule without lines is reported
// (280).  Returns 0 when written, non-zero when nothing was written (the
// rows it had added are deleted again).
[[nodiscard]] int wrrule(int flag);
// Loads rule ruleNo into RULWRK; 0 when loaded, else 1 with lineCount 0
// (the user has seen 276 or 277).
[[nodiscard]] int ldrule();
// Deletes every row of rule ruleNo from firstRow on.
void dlrule();
// Lets the user choose a rule; ruleNo 0 when none was chosen.
void gtrule();
// Shifts lines: from < to opens a blank line at `from` (lines from..to-1
// move down one); from >= to closes line `to` (lines to+1..from move up,
// line `from` is blanked).
void mvrule(int from, int to);
// Draws the rule screen and the lines of RULWRK.
void drrule();
// Draws line `line` (1..10) of RULWRK on its row, highlighted or not.
void drrlin(int line, bool highlight);
// Shows the rule's message on row 2.
void drrlmsg();

// The menu text of an operator code (blank when it has none).
void putboo(int code, char text[8]);

// Codes of the rule connectors and of the message rows.
inline constexpr int kMessageRow = -1;

// Blank work area and a fresh block.
void clear_rulework();
void reset_rules();

}  // namespace define
