// Stand-ins for the expression services of the table screens that the
// expression engine does not offer yet: an expression is refused with the
// notice of an action not available yet, and no stored expression is read
// or written.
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
int print_expr(int, char* text) { values::blank(text, kExprTextLen); return -1; }
int print_work_expr(char* text) { values::blank(text, kExprTextLen); return -1; }
int build_expr(const char*, int, int&) {
  notyet();
  return -1;
}
int ensure_compcols() { return -1; }
int save_expr(int, const char*, const char*) { return -1; }
bool isresv(const char* name, int len) {
  int n = len < 3 ? 3 : (len > 8 ? 8 : len);
  for (int k : {1, 2, 3, 6, 7, 31, 34, 35, 36, 100, 101, 114, 139})
    if (values::lenb(shell::keyword(k), 8) > 0 && ui::streq(shell::keyword(k), name, n)) return true;
  if (ui::streq(shell::RESWRD[12], name, n)) return true;
  return ui::streq("COMPCOLS", name, n);
}

}  // namespace define
