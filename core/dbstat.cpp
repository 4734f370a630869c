// The engine's status word.
#include "core/dbstat.h"

namespace storage {

int16_t DBSTAT = 0;

}  // namespace storage
