// The B-tree's shared records (BTKEY, BTWORK, BTKIND) and the corruption
// report.
#include "storage/btree/btree.h"

#include "core/dbstat.h"
#include "core/le.h"
#include "core/msgsink.h"
#include "core/pool.h"
#include "core/reset_registry.h"

namespace storage {

int16_t BTKIND[kBtSlots + 1];
BtKey BTKEY;
uint8_t BTWORK[kBtWorkBytes];

void btbad() {
  core::errmsg(2036);
  core::DBSTAT = core::kDbFileFailed;
}

void reset_btree() {
  for (int16_t& k : BTKIND) k = 0;
  BTKEY = BtKey{};
  for (uint8_t& b : BTWORK) b = 0;
  set_bt_batch(0);
}

namespace {
const bool kResetRegistered = core::register_reset(core::Layer::kStorage, "btree", reset_btree);
}  // namespace

}  // namespace storage
