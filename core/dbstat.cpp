// The engine's status word.
#include "core/dbstat.h"

namespace core {

int16_t DBSTAT = 0;

void reset_dbstat() { DBSTAT = 0; }

}  // namespace core
