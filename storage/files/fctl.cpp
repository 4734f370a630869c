// The control records of the catalog, row and index files.
#include "storage/files/fctl.h"

namespace storage {

F1Ctl F1CTL;
F2Ctl F2CTL;
F3Ctl F3CTL;

void reset_fctl() {
  F1CTL = F1Ctl{};
  F2CTL = F2Ctl{};
  F3CTL = F3Ctl{};
}

}  // namespace storage
