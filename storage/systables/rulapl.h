// rulapl: what the data-entry rules mean for the rows of a table, applied
// the same way by every command that checks rows against the rules (the
// CSV load, the exports).
//
// A rule holds for a row when its lines, joined left to right by their
// connectors (AND, OR, AND NOT, OR NOT; no precedence), are true.  Only the
// lines that apply to the table count: a line naming the table, or naming
// no table when the table has the line's column; the connectors join what
// remains, and a rule with no line left does not apply to the table.
// Operators 3..9 compare the row's column with the line's value converted
// to the column's type (contains: the text holds the value, letters
// compared as names are); exists and fails ask whether the column has a
// value.  Operators 13..18 compare with another column: of the same row
// when the comparison table is the table itself (or blank), otherwise the
// line is true when at least one row of the comparison table has a value
// for which the comparison holds (a lookup).  A null (a numeric null, or a
// text that is empty) makes every comparison but exists and fails false.
// Operator 10, any code the screens cannot store, a connector the screens
// do not offer, and a line whose column, table or value cannot be used are
// left out, and the rule carries a note that says so.
//
// Typical use (rows come from any reader: the live engine or a file image):
//   std::vector<RuleDef> defs = rulgrp(rule_rows);
//   RuleSet set;  rulprp(t, defs, each_row_of, set);
//   for (note : set.notes) print(note);
//   if (const PreparedRule* broken = rulchk(set, row, words)) refuse(broken->message);
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "storage/systables/sysrows.h"

namespace storage {

// Reads a rules-table row of `words` words; false when it is shorter than
// a rules row.
[[nodiscard]] bool rulrow(const int16_t* row, int words, RuleRow& out);

// A rule as stored: its number, its message (the first message row's) and
// its condition lines in chain order.
struct RuleDef {
  int32_t number = 0;
  std::string message;  // blank-trimmed, in the program's character set
  std::vector<RuleRow> lines;
};
// The rules of the rules-table rows (in chain order), in the order of their
// first rows.
std::vector<RuleDef> rulgrp(const std::vector<RuleRow>& rows);

// A value taken out of a row: its type (TEXT for both text types), whether
// it is null, and its bytes (the stored bytes of a number, the characters
// of a text without trailing blanks).
struct Cell {
  int type = 0;
  bool null = true;
  std::string bytes;
};
// The value of catalog column `column` in a row of `words` words; a value
// that lies outside the row is null.
Cell rowcel(const int16_t* row, int words, int column);
// A text converted to type `type` by the program's conversion routines and
// the open database's settings (a DATE also as YYYY-MM-DD); null when it is
// empty or does not convert.  For the text types, the text itself.
Cell txtcel(const char* text, int len, int type);
// Three-way compare of two non-null cells of the same type: numbers by
// value, texts in the collation order (letters folded as names are).
[[nodiscard]] int celcmp(const Cell& a, const Cell& b);
// `c` converted to type `type` (the text types give TEXT); null when it
// does not convert.
Cell celcnv(const Cell& c, int type);

// Calls `each` with every live row of catalog table `table` (words, count);
// false when the rows cannot be read whole.
using RowVisitor = std::function<void(const int16_t* row, int words)>;
using TableRows = std::function<bool(int table, const RowVisitor& each)>;

// One applied line of a rule, ready to test.
struct PreparedLine {
  int connector = 0;  // 0 AND, 1 OR, 2 AND NOT, 3 OR NOT (the first line's is not used)
  int op = 0;         // 1..9, 13..18
  int column = 0;     // catalog column of the table
  int type = 0;       // its type (TEXT for both text types)
  Cell value;         // operators 3..9: the line's value in the column's type
  int cmp_column = 0; // operators 13..18 on the same row: catalog column
  bool lookup = false;
  std::vector<Cell> found;  // a lookup: the comparison table's values, sorted
};

struct PreparedRule {
  int32_t number = 0;
  std::string message;
  std::string column;  // the column of its first applied line (blank-trimmed)
  std::vector<PreparedLine> lines;
};

struct RuleSet {
  std::vector<PreparedRule> rules;
  std::vector<std::string> notes;  // one per rule with lines left out
};

// Prepares the rules that apply to catalog table `table`; `rows` reads the
// comparison tables of lookups.  False when a comparison table could not
// be read (the rules cannot then be applied).
[[nodiscard]] bool rulprp(int table, const std::vector<RuleDef>& rules, const TableRows& rows, RuleSet& out);

// Whether `line` holds for the row.
[[nodiscard]] bool rulline(const PreparedLine& line, const int16_t* row, int words);
// The first rule of the set that does not hold for the row; nullptr when
// every rule holds.
const PreparedRule* rulchk(const RuleSet& set, const int16_t* row, int words);

}  // namespace storage
