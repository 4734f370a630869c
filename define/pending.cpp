// Stand-ins for the expression services of the table screens that the
// expression engine does not offer yet: no stored expression is read or
// written, so a table with a computed column cannot be saved.
#include <cstring>

#include "define/define.h"
#include "define/exprlink.h"
#include "define/tablework.h"
#include "core/globals.h"
#include "storage/catalog.h"
#include "ui/message.h"
#include "ui/screen.h"
#include "core/text.h"

namespace define {

int load_expr(int) { return -1; }
int get_expr(const char*, const char*) { return -1; }
int ensure_compcols() {
  notyet();
  return -1;
}
int save_expr(int, const char*, const char*) { return -1; }
}  // namespace define
