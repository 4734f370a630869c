// The fuzz entry points of the expression store: an expression text whose
// printed form must parse to the same tokens and whose COMPCOLS row must
// load back, and a COMPCOLS row as another program may have written it,
// loaded only when every check holds.  Nothing may crash, hang or overrun.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/expflg.h"
#include "core/shared.h"
#include "core/text.h"
#include "expr/store/compcols.h"
#include "expr/parse/exppar.h"
#include "expr/eval/expval.h"
#include "expr/store/expwrk.h"
#include "expr/gvars/gvar.h"
#include "shell/globals.h"
#include "storage/catalog/catalog.h"
#include "storage/files/dbstate.h"
#include "ui/messages/message.h"
#include "ui/messages/msgctl.h"

namespace qdfuzz {

// The expression engine ready: messages, settings, function and type names,
// the predefined variables and a table ITEMS with a column of every type.
// Built once and kept while nothing else has reset the program.
inline void expr_ready() {
  const bool ready = ui::MSGCTL.lib_loaded != 0 && expr::GVCTL.count == 3 && storage::RELTAB.count == 1 &&
                     std::memcmp(storage::RELTAB.name[1], "ITEMS   ", 8) == 0;
  if (!ready) {
    fresh();
    int st = 0;
    ui::dfault(st);
    ui::msglib_load(st, 0);
    guarded([] { (void)shell::load_settings(); });
    for (int i = 0; i < core::kOpWords; ++i) {
      const std::string n = "F" + std::to_string(i + 1);
      core::setfield(core::OPWORD[i], 8, n.c_str());
    }
    const char* named[][2] = {{"1", "ABS"}, {"7", "AVG"}, {"31", "LEN"}, {"33", "MID"}, {"68", "IFEQ"}};
    for (auto& n : named) core::setfield(core::OPWORD[std::atoi(n[0]) - 1], 8, n[1]);
    const char* types[8] = {"INTEGER", "REAL", "TEXT", "DATE", "TIME", "CURRENCY", "DOUBLE", "VARTEXT"};
    for (int i = 0; i < 8; ++i) core::setfield(core::TYPNAM[i], 8, types[i]);
    core::setfield(core::KEYWRD[99], 8, "TODAY");
    core::setfield(core::KEYWRD[100], 8, "NOW");
    core::setfield(core::KEYWRD[138], 8, "PI");
    expr::reset_gvar();
    (void)expr::gvstart();
    storage::reset_catalog();
    const struct {
      const char* name;
      int type, length, pos;
    } cols[] = {{"NAME", 3, 10, 1}, {"PRICE", 2, 1, 6}, {"QTY", 1, 1, 8},  {"DAY", 4, 1, 10},
                {"HOUR", 5, 1, 12}, {"COST", 6, 1, 14}, {"BIG", 7, 1, 18}, {"CODE", 3, 3, 22}};
    storage::RELTAB.count = 1;
    core::setfield(storage::RELTAB.name[1], 8, "ITEMS");
    storage::RELTAB.first_col[1] = 1;
    storage::RELTAB.col_count[1] = 8;
    storage::RELTAB.row_len[1] = 24;
    for (int i = 0; i < 8; ++i) {
      const int a = ++storage::ATTTAB.count;
      core::setfield(storage::ATTTAB.name[a], 8, cols[i].name);
      storage::ATTTAB.type[a] = static_cast<int16_t>(cols[i].type);
      storage::ATTTAB.length[a] = static_cast<int16_t>(cols[i].length);
      storage::ATTTAB.word_pos[a] = static_cast<int16_t>(cols[i].pos);
    }
  }
  // Messages are recorded, never waited on.
  storage::DBSTATE.msg_switch = 0;
  core::EXPFLG.null_as_zero = 0;
  expr::expclr();
}

// Evaluates EXPWRK into every target type over a row made of `row`.
inline void expr_evaluate_all(const uint8_t* row, size_t size) {
  std::vector<uint8_t> r(48, 0);
  for (size_t i = 0; i < r.size() && i < size; ++i) r[i] = row[i];
  for (int type = 1; type <= 8; ++type) {
    uint8_t out[64];
    int len = 20, st = 0;
    expr::expval(r.data(), static_cast<int>(r.size()), type, out, len, st);
  }
}

// A sound COMPCOLS row, for the seed corpus and the damaged-input test.
inline std::string expr_sound_row() {
  expr_ready();
  int type = 0, st = 0;
  const char text[] = "'PRICE' * 1.5 + QTY - IFEQ(QTY, 1, 2, 3) * .PI";
  expr::expbld(text, sizeof text - 1, 1, type, st);
  int16_t row[expr::kCompColsMaxWords];
  const int words = expr::exprbd("C       ", "ITEMS   ", row);
  return std::string(reinterpret_cast<const char*>(row), 2 * static_cast<size_t>(words));
}

// An expression text: parsed and checked; a good one must print as a text
// that parses to the same tokens, must survive its COMPCOLS row, and is
// evaluated with and without null-as-zero.
inline int expr_text(const uint8_t* data, size_t size) {
  expr_ready();
  const int len = static_cast<int>(size < 600 ? size : 600);
  guarded([&] {
    int type = 0, st = 0;
    expr::expbld(reinterpret_cast<const char*>(data), len, 1, type, st);
    if (st != 0) return;
    const expr::ExpWrk first = expr::EXPWRK;
    char buf[400];
    int n = sizeof buf;
    expr::expprt(buf, n, st);
    if (st == 0) {
      expr::expbld(buf, n, 1, type, st);
      if (st != 0 || expr::EXPWRK.ntok != first.ntok ||
          std::memcmp(expr::EXPWRK.tok, first.tok, sizeof(expr::Token) * first.ntok) != 0)
        __builtin_trap();  // the printed text is not the same expression
    }
    expr::EXPWRK = first;
    int16_t row[expr::kCompColsMaxWords];
    const int words = expr::exprbd("C       ", "ITEMS   ", row);
    if (expr::exprow(reinterpret_cast<const uint8_t*>(row), 2 * words) != 0) __builtin_trap();
    expr::EXPWRK = first;
    expr_evaluate_all(data, size);
    core::EXPFLG.null_as_zero = 1;
    expr_evaluate_all(data, size);
    char text[40];
    int tl = sizeof text;
    expr::txtval(data, static_cast<int>(size), text, tl, st);
  });
  return 0;
}

// A COMPCOLS row as another program may have written it: loaded only when
// every check holds, then printed and evaluated.
inline int expr_row(const uint8_t* data, size_t size) {
  expr_ready();
  const int n = static_cast<int>(size < 4200 ? size : 4200);
  guarded([&] {
    if (expr::exprow(data, n) != 0) {
      if (expr::EXPWRK.ntok != 0) __builtin_trap();  // a refused row leaves nothing behind
      return;
    }
    char buf[400];
    int len = sizeof buf, st = 0;
    expr::expprt(buf, len, st);
    (void)expr::expchk(st);
    expr_evaluate_all(data, size);
    core::EXPFLG.null_as_zero = 1;
    expr_evaluate_all(data, size);
  });
  return 0;
}

}  // namespace qdfuzz
