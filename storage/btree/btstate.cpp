// The B-tree's shared records (BTKEY, BTWORK, BTKIND), byte access to the
// entries and list items held in BTWORK, and the corruption report.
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

namespace {
// BTWORK as an array of entries or of items: entry i (running index from
// 1) lies where entry i - 1 of a node would; the same for items.  Callers
// pass indexes from btget, which keep the record inside BTWORK.  An index
// outside it reads as zero and is never written.
uint8_t* entry_bytes(int i) {
  if (i < 1 || i > kBtWorkBytes / kBtEntryBytes) return nullptr;
  return BTWORK + bt_entry_offset(i - 1);
}
uint8_t* item_bytes(int j) {
  if (j < 1 || j > kBtWorkBytes / kBtItemBytes) return nullptr;
  return BTWORK + bt_item_offset(j - 1);
}
BtEntry entry(int i) {
  const uint8_t* p = entry_bytes(i);
  return p ? decode_bt_entry(BtEntryView(p, kBtEntryBytes)) : BtEntry{};
}
BtItem item(int j) {
  const uint8_t* p = item_bytes(j);
  return p ? decode_bt_item(BtItemView(p, kBtItemBytes)) : BtItem{};
}
}  // namespace

int32_t bt_key(int i) { return entry(i).key; }
int32_t bt_ptr(int i) { return entry(i).ptr; }
int32_t bt_list(int i) { return entry(i).list; }
void bt_set(int i, int32_t key, int32_t ptr, int32_t list) {
  if (uint8_t* p = entry_bytes(i)) encode_bt_entry(BtEntry{key, ptr, list}, BtEntryImage(p, kBtEntryBytes));
}
int32_t bt_item_next(int j) { return item(j).next; }
int32_t bt_item_addr(int j) { return item(j).addr; }
void bt_item_set(int j, int32_t next, int32_t addr) {
  if (uint8_t* p = item_bytes(j)) encode_bt_item(BtItem{next, addr}, BtItemImage(p, kBtItemBytes));
}

void btbad() {
  core::errmsg(2036);
  core::DBSTAT = core::kDbFileFailed;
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
