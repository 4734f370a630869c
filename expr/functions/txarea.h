// Building the work area of one text-function call: its size for an
// expression and the arguments laid into it from word boundaries.
#pragma once

#include "expr/functions/functab.h"

namespace expr {

inline constexpr int kTxMinWords = 250;
inline constexpr int kTxMaxWords = 2048;

// The work-area size in words for an expression whose longest text constant
// or reference is `longest` characters: longest + 50, within 250..2048.
[[nodiscard]] int txsize(int longest);

// One argument before it is laid into the work area.
struct TxArg {
  int type = 0;                // type code (a reference's absolute type)
  bool null = false;
  const char* text = nullptr;  // text types: the characters
  int len = 0;                 //   and their count (trailing blanks are cut)
  double value = 0.0;          // other types
};

// Lays `n` arguments into work.area (work.size words), each from a word
// boundary: a text as its characters up to the last non-blank one (at least
// 1 for a non-null text, 0 for a null one), any other value as its DOUBLE
// (4 words; length 1, or 0 when null).  False when they do not fit.
[[nodiscard]] bool txarea(TextWork& work, const TxArg* args, int n);

}  // namespace expr
