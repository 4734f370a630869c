// The engine's status word.
#include "core/dbstat.h"
#include "core/reset.h"

namespace storage {

int16_t DBSTAT = 0;

void reset_dbstat() { DBSTAT = 0; }

namespace {
const bool kResetRegistered = core::register_reset(core::Layer::kCore, "dbstat", reset_dbstat);
}  // namespace

}  // namespace storage
