// The operator result tables of the type check and the evaluator.
#pragma once

namespace expr {

// Result class of operator `op` ('+', '&', '-', '*', '%', '/', '^') of
// kind 1 (unary) or 2 (binary) on the classes of its operands (`left` is
// the only operand of a unary operator); 0 when not allowed.
[[nodiscard]] int opres(int op, int kind, int left, int right);
// The message describing the operator, for message 2151.
[[nodiscard]] int opdesc(int op, int kind);

}  // namespace expr
