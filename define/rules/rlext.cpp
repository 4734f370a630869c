// The rules screens' links to the definition session: the hidden system
// names and the definition list (F3).
#include "define/session/definition.h"
#include "define/rules/rulext.h"

namespace define {

bool rlhide(const char name[8], int kind) { return noshwn(name, kind); }

void rllist() { F3LIST(); }

}  // namespace define
