// The expression fuzz entry point: the input is an expression text, parsed
// and checked against a fixed table and evaluated over one fixed row into
// targets of every kind, shown again with current names, and stored and
// fetched.  Nothing may crash, hang or overrun, whatever the text.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/expflg.h"
#include "core/shared.h"
#include "core/le.h"
#include "core/text.h"
#include "expr/parse/exppar.h"
#include "expr/eval/expval.h"
#include "expr/store/expwrk.h"
#include "expr/eval/fold.h"
#include "expr/gvars/gvar.h"
#include "shell/globals.h"
#include "storage/catalog/catalog.h"
#include "storage/files/dbstate.h"
#include "values/types.h"

namespace qdfuzz {

namespace expr_detail {

// Counts 16-bit words, so a row is 54 bytes; the last column, TN, starts at word 25 and its 6
// characters fill words 25 to 27.
constexpr int kRowWords = 27;

// `word` is the column's 1-based word position, so its byte offset is 2 * (word - 1): T at word 5
// starts at byte 8. `len` counts characters for TEXT and is 1 for other types.
struct Col {
  const char* name;
  int type, word, len;
};
// One column of each type, a null INTEGER and a null TEXT.
inline constexpr Col kCols[] = {
    {"I", values::kInteger, 1, 1},  {"R", values::kReal, 3, 1},      {"T", values::kText, 5, 12},
    {"D", values::kDate, 11, 1},    {"TM", values::kTime, 13, 1},    {"C", values::kCurrency, 15, 1},
    {"DB", values::kDouble, 19, 1}, {"N", values::kInteger, 23, 1},  {"TN", values::kText, 25, 6},
};

inline void table() {
  using namespace storage;
  RELTAB.count = 1;
  core::setfield(RELTAB.name[1], 8, "ROW");
  RELTAB.row_len[1] = kRowWords;
  RELTAB.col_count[1] = static_cast<int16_t>(std::size(kCols));
  RELTAB.first_col[1] = 1;
  ATTTAB.count = static_cast<int16_t>(std::size(kCols));
  // Catalog slots start at 1, so kCols[i] goes to slot i + 1.
  for (size_t i = 0; i < std::size(kCols); ++i) {
    const Col& c = kCols[i];
    core::setfield(ATTTAB.name[i + 1], 8, c.name);
    ATTTAB.word_pos[i + 1] = static_cast<int16_t>(c.word);
    ATTTAB.type[i + 1] = static_cast<int16_t>(c.type);
    ATTTAB.length[i + 1] = static_cast<int16_t>(c.len);
    ATTTAB.root[i + 1] = 0;
  }
}

// Built on the first call and shared by all later ones. The byte offsets written here must match
// the word positions in kCols.
inline const uint8_t* row() {
  static uint8_t b[2 * kRowWords];
  static bool made = [] {
    std::memset(b, 0, sizeof b);
    core::put32(b, -1234);
    core::putf32(b + 4, 2.5f);
    std::memcpy(b + 8, "Hello World ", 12);
    core::put32(b + 20, 2191090);
    core::put32(b + 24, 47109);
    values::curput(b + 28, values::curfrom(-123456));
    core::putf64(b + 36, 1e300);
    core::put32(b + 44, values::kNullMarker);
    // The null TEXT is spelled out and blank-padded to TN's full 6 characters.
    std::memcpy(b + 48, "-0-   ", 6);
    return true;
  }();
  (void)made;
  return b;
}

// The setup runs once per process, so later inputs reuse the same catalog and variables.
inline bool ready() {
  static bool done = [] {
    fresh();
    guarded([] { (void)shell::load_settings(); });
    storage::DBSTATE.msg_switch = 0;  // messages are recorded, not waited on
    expr::expset();
    expr::gvinit();
    // `number` carries each new variable from gvnew to the gvput that gives it a value.
    int number = 0, position = 0;
    (void)expr::gvnew("NAME    ", values::kText, 10, number, position);
    (void)expr::gvput(number, "Smith     ", 10);
    (void)expr::gvnew("RATE    ", values::kDouble, 8, number, position);
    uint8_t rate[8];
    core::putf64(rate, 0.05);
    (void)expr::gvput(number, rate, 8);
    table();
    return true;
  }();
  return done;
}

}  // namespace expr_detail

inline int expression(const uint8_t* data, size_t size) {
  expr_detail::ready();
  if (size > 200) size = 200;
  const char* text = reinterpret_cast<const char*>(data);
  // The parity is taken after the cut to 200: 7 bytes give 1, while 300 bytes become 200 and give
  // 0. Setting it on every call keeps a run independent of the input before it.
  core::EXPFLG.null_as_zero = static_cast<int16_t>(size & 1);
  guarded([&] {
    int type = 0, st = 0;
    expr::expbld(text, static_cast<int>(size), 1, type, st);
    // Leaves only the lambda, so a rejected text still returns 0 below.
    if (st != 0) return;
    // 0 stands for the expression's own type, as expbld reported it.
    static const int targets[] = {0, values::kText, values::kInteger, values::kReal, values::kDate,
                                  values::kTime, values::kCurrency, values::kDouble, values::kVarText};
    for (int t : targets) {
      uint8_t out[64];
      // Starts again at 40 for each target, within the 64 bytes of `out`.
      int len = 40;
      expr::expval(expr_detail::row(), 2 * expr_detail::kRowWords, t == 0 ? type : t, out, len, st);
    }
    char shown[200];
    int len = sizeof shown;
    expr::expprt(shown, len, st);
    int handle = 0;
    expr::expopn(400, st);
    if (st == 0) expr::expsto(handle, st);
    if (st == 0 && handle > 0) {
      // The built expression is cleared first, so the evaluation below works on what expfet brings
      // back.
      expr::expclr();
      expr::expfet(handle, st);
      uint8_t out[64];
      int tlen = 40;
      if (st == 0) expr::expval(expr_detail::row(), 2 * expr_detail::kRowWords, values::kText, out, tlen, st);
    }
    // Reached whether or not the open, store or fetch succeeded.
    expr::expclo();
  });
  return 0;
}

}  // namespace qdfuzz
