// The expression work area EXPWRK (one compiled expression at a time) and
// the in-memory store of up to 40 compiled expressions (EXPCTL).
//
// A compiled expression is a postfix token list, constant slots of 8 bytes,
// a table of the columns and global variables it refers to, and a source
// pool from which its text is shown again with current names.  Slot and
// reference numbers count from 1, here and in every stored form.
#pragma once

#include <cstdint>

namespace expr {

inline constexpr int kMaxOps = 75;
inline constexpr int kMaxTokens = 50;
inline constexpr int kMaxSlots = 50;
inline constexpr int kMaxRefs = 25;
inline constexpr int kMaxPool = 100;
inline constexpr int kMaxStored = 40;

// Token codes: 1, 3..7 constants of that type, and these.
inline constexpr int kTokColumn = 101;
inline constexpr int kTokOperator = 102;
inline constexpr int kTokFunction = 103;
inline constexpr int kTokVariable = 104;

// Operator stack kinds.
inline constexpr int kOpMarker = 0;   // "(" or ","
inline constexpr int kOpUnary = 1;
inline constexpr int kOpBinary = 2;
inline constexpr int kOpFunction = -1;

struct OpEntry {
  int16_t code = 0;  // character code, or function number
  int16_t kind = 0;
};

struct Token {
  int16_t value = 0;  // slot number, reference number, character or function
  int16_t code = 0;
  int16_t aux = 0;    // text length, operator kind or argument count
};

struct RefEntry {
  char name[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  int16_t type = 0;      // column type; negated type for a global variable
  int16_t position = 0;  // word position in the row, or variable number
  int16_t length = 0;    // text: declared length; otherwise words (2 or 4)
};

struct ExpWrk {
  OpEntry ops[kMaxOps];
  int16_t nops = 0;
  Token tok[kMaxTokens];
  int16_t ntok = 0;
  int16_t nslot = 0;
  RefEntry ref[kMaxRefs];
  int16_t nref = 0;
  int16_t pool[kMaxPool] = {};
  int16_t npool = 0;
  int16_t handle = 0;  // in-memory store handle of what is loaded (0 none)
  int16_t type = 0;    // result type
  uint8_t slot[kMaxSlots][8] = {};  // slot k is slot[k - 1]
  char name[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};  // the computed column
  // The first word of the text that was taken as a text because no column
  // or variable has that name (bare_len 0: none); only the parse sets it.
  char bare[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  int16_t bare_len = 0;
};
extern ExpWrk EXPWRK;

// The store: one pool block of words; off[k] is the word just past
// expression k (off[0] = 0).
struct ExpCtl {
  int16_t off[kMaxStored + 1] = {};
  int16_t count = 0;
  int16_t block = 0;  // pool block number (0 = none)
  int16_t size = 0;   // block size in words
};
extern ExpCtl EXPCTL;

// Words a compiled expression takes in the store: 3t + 4s + 7r + p + 9.
[[nodiscard]] int expwords(const ExpWrk& w);

// Clears EXPWRK for a new expression: counts 0, name blank, no handle.
void expclr();

// Obtains the store block of `words` words, or grows it to that size.
// Status 0, or -1 after message 2136.
void expopn(int words, int& status);
// Releases the store block and clears EXPWRK.
void expclo();
// Appends the expression of EXPWRK to the store.  An empty token list
// stores nothing (handle 0).  Status 0, or -1 after message 2138.
void expsto(int& handle, int& status);
// Loads stored expression `handle` into EXPWRK (nothing when it is loaded
// already).  Status 0, or -1 after message 2144.
void expfet(int handle, int& status);
// Writes EXPWRK back over stored expression `handle` (after its references
// were refreshed).  Refused (status -1, message 2144) unless EXPWRK holds
// that very handle; the entry keeps its size.
void expbck(int handle, int& status);
// Removes stored expression `handle`; those after it move down by one
// handle.  A handle of 0 or above the count does nothing.
void exprel(int handle);

void reset_expr();

}  // namespace expr
