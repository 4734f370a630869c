// The function table: everything the parser, the type check and the
// evaluator know about the seventy expression functions, and the family
// routines that evaluate them.
//
// A function is known only by its number 1..70; the name a user types is
// entry n of the settings table OPWORD.  For each number the table gives
//   - its argument count (0 = any number, up to kMaxFuncArgs),
//   - the classes each argument may have and which message a wrong one gives
//     (the type check applies this through funchk, below),
//   - how its result class follows from the argument classes,
//   - the family routine that evaluates it.
//
// Values during evaluation.  A numeric argument reaches a family routine as
// a DOUBLE together with its type code (1..8): dates are day numbers, times
// seconds since midnight, currency amounts in currency units (not in
// smallest units).  A null argument never reaches a numeric family routine:
// the evaluator makes the result null first (functions 1..67).  A family
// routine starts from result type 0 ("unset"); a result left unset is null.
// A result that is not finite is made null by the evaluator, and INTEGER,
// DATE and TIME results are rounded by it, so the routines need not do so.
#pragma once

#include <cstdint>

namespace expr {

inline constexpr int kFunctions = 70;
// An argument list of this many or fewer; 51 and more are refused.
inline constexpr int kMaxFuncArgs = 50;
// The text functions take at most five arguments.
inline constexpr int kMaxTextArgs = 5;

// The six type classes of checking and evaluation.
enum Class : int {
  kClsNone = 0,
  kClsInt = 1,   // INTEGER
  kClsReal = 2,  // REAL and DOUBLE
  kClsText = 3,  // TEXT and VARTEXT
  kClsDate = 4,  // DATE
  kClsTime = 5,  // TIME
  kClsCur = 6,   // CURRENCY
};
// Class of a type code (the absolute value is taken); 0 for a bad code.
[[nodiscard]] int type_class(int type);

// Allowed-class masks: bit c set = class c allowed.
inline constexpr uint8_t cls_bit(int c) { return static_cast<uint8_t>(1u << c); }
inline constexpr uint8_t kAnyCls = cls_bit(1) | cls_bit(2) | cls_bit(3) | cls_bit(4) | cls_bit(5) | cls_bit(6);
inline constexpr uint8_t kIR = cls_bit(kClsInt) | cls_bit(kClsReal);
inline constexpr uint8_t kNum = kIR | cls_bit(kClsCur);  // any class but T, D and t

// Which rule the type check applies and which message a violation gives.
enum class Check : uint8_t {
  kEach2156,  // each argument against its mask; the first wrong one gives
              // 2156 (function name, class of that argument)
  kPair2152,  // two I/R arguments; a wrong one gives 2152 (function name,
              // class of argument 1, class of argument 2)
  kNth2153,   // each against its mask; the first wrong one gives 2153
              // (argument number, function name, class of that argument)
  kRuleV,     // functions 7..9: no T, D and t mix only with themselves;
              // failure 2154 (function name)
  kRuleC,     // functions 68..70: no T; a/b and c/d compatible; 2155
};

// How the result class follows from the argument classes.
enum class Result : uint8_t {
  kFixed,     // the class in FuncInfo::result_class
  kArg1,      // the class of argument 1
  kIntIfBoth, // INTEGER when both arguments are INTEGER, else REAL
  kRuleV,     // the rule-V combination of all argument classes
  kRuleC,     // the rule-C combination of arguments c and d
};

// Which routine evaluates a function.
enum class Family : uint8_t {
  kNumeric,      // funcma: 1..26
  kTextMeasure,  // funcsp: 28, 31, 32 (INTEGER results, numeric evaluation)
  kText,         // functx: 27, 29, 30, 33..45 (text evaluation only)
  kDateTime,     // funcdt: 46..55
  kFinancial,    // funcfi: 56..67
  kConditional,  // 68..70, evaluated by the numeric evaluator itself
};

struct FuncInfo {
  int8_t args;               // argument count; 0 = any number
  Check check;
  uint8_t mask[kMaxTextArgs];  // allowed classes of arguments 1..5
                               // (functions of any count: every argument
                               // uses mask[0])
  Result result;
  int8_t result_class;       // for Result::kFixed
  Family family;
};

// FUNCTAB[1..70]; entry 0 is unused.
extern const FuncInfo FUNCTAB[kFunctions + 1];
// The argument count of function fn (EXPTAB); -1 for a number outside 1..70.
[[nodiscard]] int exptab_args(int fn);

// Type check of one call of function fn whose count arguments have the
// classes cls[0..count-1] (count already checked against the table).
// Returns the result class (1..6), or 0 after the message was shown.
[[nodiscard]] int funchk(int fn, const int* cls, int count);
// The same rules applied to actual argument type codes at evaluation: the
// result type code, or 0 when the rule fails (no message).
[[nodiscard]] int funres(int fn, const int* types, int count);

// ---- The family routines -------------------------------------------------

// Numeric, date-and-time and financial functions: `count` arguments as
// DOUBLE values with their type codes, none null.  `rtype` is 0 on entry;
// set it (1..7) together with `result`, or leave it 0 for a null result.
void funcma(int fn, const double* value, const int* type, int count, double& result, int& rtype);
void funcdt(int fn, const double* value, const int* type, int count, double& result, int& rtype);
void funcfi(int fn, const double* value, const int* type, int count, double& result, int& rtype);

// One operand of the numeric evaluator as a text measure sees it.  A text
// operand points at its characters with its declared length (a constant's
// length, a column's declared length, a variable's length); a numeric
// operand carries its DOUBLE.  A null operand never reaches funcsp.
struct TextArg {
  int type = 0;               // type code 1..8
  const char* text = nullptr; // text operands: the characters
  int len = 0;                // text operands: the declared length
  double num = 0.0;           // numeric operands
};
// Text measures 28, 31, 32: INTEGER results as for funcma.  Returns 0, or
// -1 after message 2136 (no work memory); the result is then null.
[[nodiscard]] int funcsp(int fn, const TextArg* arg, int count, double& result, int& rtype);

// The work area of one text-function call (text evaluation).  `area` holds
// `size` 16-bit words (250..2048); its capacity in characters is K = 2*size.
// The arguments were copied into it in order, each from a word boundary:
// a text as its characters ((length + 1) / 2 words), any other value as its
// DOUBLE, little-endian (4 words; core::getf64 reads it).  For argument i
// (0-based): start[i] is its first word, counted from 1 (its first byte is
// area[2 * (start[i] - 1)]); length[i] is, for text, the characters up to
// its last non-blank one (at least 1 for a non-null text, 0 for a null
// text), for other types 1, or 0 when the value is null; type[i] is its
// type code (a reference's absolute type).
struct TextWork {
  uint8_t* area = nullptr;
  int size = 0;  // words
  int count = 0;
  int start[kMaxTextArgs] = {};
  int length[kMaxTextArgs] = {};
  int type[kMaxTextArgs] = {};
};
// Text functions: the result text is left at the start of the area and its
// length in length[0]: 0 = empty, -1 = it does not fit (the whole text
// expression then fails with message 2136).
void functx(int fn, TextWork& work);

}  // namespace expr
