// The B-tree's shared records (BTKEY, BTWORK, BTKIND), byte access to the
// entries and list items held in BTWORK, and the corruption report.
#include "storage/btree.h"

#include "core/dbstat.h"
#include "core/le.h"
#include "core/msgsink.h"
#include "core/pool.h"
#include "core/reset.h"

namespace storage {

int16_t BTKIND[kBtSlots + 1];
BtKey BTKEY;
uint8_t BTWORK[kBtWorkBytes];

namespace {
// Byte offset of entry i or item j; callers pass indexes from btget, which
// keep the record inside BTWORK.  An index outside it reads as zero and is
// never written.
inline uint8_t* at(int index, int width) {
  if (index < 1) return nullptr;
  long off = static_cast<long>(index - 1) * width;
  if (off + width > kBtWorkBytes) return nullptr;
  return BTWORK + off;
}
}  // namespace

int32_t bt_key(int i) {
  uint8_t* p = at(i, kBtEntryBytes);
  return p ? values::get32(p) : 0;
}
int32_t bt_ptr(int i) {
  uint8_t* p = at(i, kBtEntryBytes);
  return p ? values::get32(p + 4) : 0;
}
int32_t bt_list(int i) {
  uint8_t* p = at(i, kBtEntryBytes);
  return p ? values::get32(p + 8) : 0;
}
void bt_set(int i, int32_t key, int32_t ptr, int32_t list) {
  uint8_t* p = at(i, kBtEntryBytes);
  if (!p) return;
  values::put32(p, key);
  values::put32(p + 4, ptr);
  values::put32(p + 8, list);
}
int32_t bt_item_next(int j) {
  uint8_t* p = at(j, kBtItemBytes);
  return p ? values::get32(p) : 0;
}
int32_t bt_item_addr(int j) {
  uint8_t* p = at(j, kBtItemBytes);
  return p ? values::get32(p + 4) : 0;
}
void bt_item_set(int j, int32_t next, int32_t addr) {
  uint8_t* p = at(j, kBtItemBytes);
  if (!p) return;
  values::put32(p, next);
  values::put32(p + 4, addr);
}

void btbad() {
  core::errmsg(2036);
  DBSTAT = kDbFileFailed;
}

void reset_btree() {
  for (int16_t& k : BTKIND) k = 0;
  BTKEY = BtKey{};
  for (uint8_t& b : BTWORK) b = 0;
}

namespace {
const bool kResetRegistered = core::register_reset(core::Layer::kStorage, "btree", reset_btree);
}  // namespace

}  // namespace storage
