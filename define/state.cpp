// The definition session's own records and their reset.
#include "define/define.h"

namespace define {

int16_t CALLDB = 0;
HandBack HANDBK = nullptr;

void reset_define() {
  CALLDB = 0;
  HANDBK = nullptr;
}

}  // namespace define
