// noshwn: the system tables of a database (rules, views, computed-column
// expressions and two reserved names) and their columns stay out of every
// list the user sees, unless diagnostics are on.
#include <initializer_list>

#include "define/session/definition.h"
#include "core/shared.h"
#include "ui/messages/message.h"

namespace define {

namespace {

constexpr const char* kExprColumns[] = {"EXPREL  ", "EXPATT  ", "EXPTYP  ",
                                        "EXPPOL  ", "EXPTBL  ", "EXPALG  "};

bool is_keyword(const char* name, int n) { return core::streq(name, core::keyword(n), 8); }

}  // namespace

bool noshwn(const char* name, int kind) {
  if (core::DEBUGL.level != 0) return false;
  if (kind == 0) {
    for (int n : {55, 65, 68, 119, 120})
      if (is_keyword(name, n)) return true;
    return core::streq(name, "COMPCOLS", 8);
  }
  for (int n = 56; n <= 63; ++n)
    if (is_keyword(name, n)) return true;
  for (int n : {66, 67, 69, 70})
    if (is_keyword(name, n)) return true;
  for (int n = 121; n <= 128; ++n)
    if (is_keyword(name, n)) return true;
  for (const char* c : kExprColumns)
    if (core::streq(name, c, 8)) return true;
  return false;
}

}  // namespace define
