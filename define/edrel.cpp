// EDREL: changing a table.  Not part of this version yet: the entry point says so
// and returns, so the menus that call it stay as they are.
#include "define/define.h"

namespace define {

void EDREL() { notyet(); }

}  // namespace define
