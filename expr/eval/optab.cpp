// The operator result tables, row = left operand class, column = right
// operand class, in the order INTEGER, REAL, TEXT, DATE, TIME, CURRENCY.
#include "expr/eval/optab.h"

#include "expr/functions/functab.h"

namespace expr {

namespace {

// Finds the class an operator yields from the classes of its operands. opres checks the classes,
// picks the operator's table and indexes it with each class less one, while opdesc separately maps
// an operator to a message number. The tables are constant, so calls depend on no earlier call.
constexpr int I = kClsInt, R = kClsReal, T = kClsText, D = kClsDate, t = kClsTime, C = kClsCur;
using Table = int[6][6];

constexpr Table kPlus = {
    {I, R, 0, D, t, C},
    {R, R, 0, 0, 0, C},
    {0, 0, T, 0, 0, 0},
    {D, 0, 0, 0, 0, 0},
    {t, 0, 0, 0, 0, 0},
    {C, C, 0, 0, 0, C},
};
// Order matters: DATE minus INTEGER is DATE and DATE minus DATE is INTEGER, but INTEGER minus DATE
// gives 0.
constexpr Table kMinus = {
    {I, R, 0, 0, 0, C},
    {R, R, 0, 0, 0, C},
    {0, 0, 0, 0, 0, 0},
    {D, 0, 0, I, 0, 0},
    {t, 0, 0, 0, I, 0},
    {C, C, 0, 0, 0, C},
};
constexpr Table kTimes = {
    {I, R, 0, 0, 0, C},
    {R, R, 0, 0, 0, C},
    {0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0},
    {C, C, 0, 0, 0, R},
};
constexpr Table kDivide = {
    {R, R, 0, 0, 0, R},
    {R, R, 0, 0, 0, R},
    {0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0},
    {C, C, 0, 0, 0, R},
};
// Not symmetric: INTEGER % CURRENCY is CURRENCY, but CURRENCY on the left gives 0.
constexpr Table kPercent = {
    {R, R, 0, 0, 0, C},
    {R, R, 0, 0, 0, C},
    {0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0},
};
constexpr Table kPower = {
    {R, R, 0, 0, 0, 0},
    {R, R, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0},
};
// Unary minus by operand class.
constexpr int kNegate[6] = {I, R, 0, 0, 0, C};

// Keeps the table indexes within 0 to 5; a 0 from a refused inner operation fails here, so passing
// it on as an operand gives 0 again.
bool valid(int c) { return c >= 1 && c <= 6; }

}  // namespace

int opres(int op, int kind, int left, int right) {
  if (!valid(left)) return 0;
  // Must precede the check of right, which a unary operator does not use.
  if (kind == 1) return op == '-' ? kNegate[left - 1] : 0;
  if (!valid(right)) return 0;
  const int l = left - 1, r = right - 1;
  switch (op) {
    case '+': return kPlus[l][r];
    // Shares the plus table but accepts only a TEXT result, so INTEGER & INTEGER finds INTEGER and
    // returns 0.
    case '&': return kPlus[l][r] == T ? T : 0;
    case '-': return kMinus[l][r];
    case '*': return kTimes[l][r];
    case '%': return kPercent[l][r];
    case '/': return kDivide[l][r];
    case '^': return kPower[l][r];
    default: return 0;
  }
}

int opdesc(int op, int kind) {
  if (kind == 1) return 2165;
  switch (op) {
    case '-': return 2164;
    case '*': case '%': return 2166;
    case '/': return 2167;
    case '^': return 2168;
    // Both '+' and '&' end here.
    default: return 2163;
  }
}

}  // namespace expr
