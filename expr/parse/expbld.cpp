// expbld: parse and check one expression.
#include "core/text.h"
#include "expr/parse/exppar.h"
#include "expr/parse/exprmsg.h"
#include "expr/store/expwrk.h"
#include "values/types.h"

namespace expr {

// Runs the stages over the shared EXPWRK: exppar fills its token list, expchk derives the result
// type from that list, and txtchk follows for a text result.
void expbld(const char* text, int len, int table, int& type, int& status) {
  type = 0;
  status = 0;
  len = len > 0 ? core::lenb(text, len) : 0;
  if (len == 0) {
    expclr();
    experr(2179);
    status = -1;
    return;
  }
  exppar(text, len, table, status);
  if (status == 0) type = expchk(status);
  if (status == 0 && type == values::kText) txtchk(status);
  // Also drops a type already set when txtchk refuses.
  if (status != 0) type = 0;
  EXPWRK.type = static_cast<int16_t>(type);
}

}  // namespace expr
