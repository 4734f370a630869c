// The expression engine's flag record.  It belongs to the expressions, but
// the catalog's settings record (below the expression layer) carries its
// second word, so the record itself sits at the bottom where both reach it.
#pragma once

#include <cstdint>

namespace core {

// Second word, bit 0: nulls take part in arithmetic as 0 (a database
// setting).  The first word is 1 in this program.
struct ExpFlg {
  int16_t first;
  int16_t null_as_zero;
};

extern ExpFlg EXPFLG;

void reset_expflg();

}  // namespace core
