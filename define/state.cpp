// The definition session's own records and their reset.  The hand-back
// hook is installed once at start-up and cleared with the other hooks.
#include "define/define.h"
#include "define/tablework.h"

namespace define {

int16_t CALLDB = 0;
HandBack HANDBK = nullptr;

void reset_define() {
  CALLDB = 0;
  reset_tablework();
}

}  // namespace define
