// notyet: the notice of a definition action that is not available yet.
#include "define/define.h"
#include "ui/message.h"

namespace define {

void notyet() { ui::errmsg(480); }

}  // namespace define
