// The expression parser: an expression text becomes a postfix token list
// in EXPWRK, with its constants, the columns and global variables it names
// and the source pool that shows it again with current names; then the
// type check gives its result type.
#pragma once

#include <cstdint>

namespace expr {

// Token kinds the parser tracks (and the message numbers of their names,
// 2168 + kind).
enum Kind : int {
  kKindConstant = 1,
  kKindOpen = 2,
  kKindClose = 3,
  kKindFunction = 4,
  kKindBinary = 5,
  kKindUnary = 6,
  kKindComma = 7,
  kKindReference = 8,
};

// Parses and checks one expression: `len` is first reduced to the text
// without trailing blanks (0: message 2179).  `table` names the table whose
// columns may be used: a catalog table number, a negative value for the
// table being defined on the screen, 0 for none.  `type` receives the
// result type (also kept in EXPWRK, 0 after a refusal).  Status 0, or -1
// after a message.
void expbld(const char* text, int len, int table, int& type, int& status);
// The parser alone.  Status 0, or -1 after a message.
void exppar(const char* text, int len, int table, int& status);

// Name resolution: `kind` 0 any, 1 column only, 2 variable only.  A name
// found is added to the reference table and its token appended.  Returns
// 1 column, 2 variable, 0 not found; status -1 after a message.
[[nodiscard]] int statts(const char name[8], int kind, int table, int& status);

// The columns of the table being defined on the screen (table < 0),
// supplied by the definition screens: true when `name` is one of them,
// with its type (negative for a computed column), word position and
// declared length.
using ScreenColumns = bool (*)(const char name[8], int& type, int& position, int& length);
void set_screen_columns(ScreenColumns lookup);

// Whether a table or column name is reserved: its first clamp(len, 3, 8)
// characters equal those of a keyword, a function name, a reserved word or
// "COMPCOLS" (collation compare).
[[nodiscard]] bool isresv(const char* name, int len);

// The extra rules of a TEXT expression: the arguments of every function
// are plain operands (message 2157), and every run of operator tokens is
// reversed so that the operators stand in the order of the source text.
void txtchk(int& status);

// The type check of the expression in EXPWRK; returns the result type
// (0 after a message).
[[nodiscard]] int expchk(int& status);

// The most characters the checked TEXT expression in EXPWRK gives (1..1500):
// texts and text columns their length, "&" one blank more, the text
// functions what they can return (with their constant counts and widths);
// a count that is not a constant gives kTextUnbounded for that part.
// 0 when EXPWRK holds no TEXT expression.
inline constexpr int kTextUnbounded = 8;
[[nodiscard]] int exptxl();

}  // namespace expr
