// Message parameters of the expression messages: function names, class and
// type names, kind names and operator descriptions.
#pragma once

namespace expr {

// The 8-character name of function fn (entry fn of OPWORD); blanks when
// fn is outside 1..70.
const char* opword(int fn);
// The 8-character type name of class or type code c (TYPNAM); blanks for 0.
const char* typname(int c);
// Sets message slot `slot` to the name of class c (trailing blanks dropped).
void class_param(int slot, int c, int owner);

}  // namespace expr

namespace expr {

// The number of the last message the expression routines showed (0 when
// none since the last reset); callers and tests read which refusal it was.
extern int EXPERR;
// The message that replaces a type refusal (2151..2156) when the parse took
// a plain word as a text because no column has that name.
inline constexpr int kBareWordMessage = 400;
// Shows message `number` (ui::errmsg) and records it in EXPERR; a type
// refusal becomes kBareWordMessage over such a word.
void experr(int number);

}  // namespace expr
