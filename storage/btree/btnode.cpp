// Layout checks of the index file's records: the 12-byte entry of an index
// node, the 8-byte item of a list node (their field lists are in
// storage/btree/btree.h), and the 512-byte nodes made of them.
#include "core/recfield.h"
#include "storage/btree/btree.h"

namespace storage {

namespace {

// An index node: 42 entries, then 8 bytes the index does not use.
template <class Io>
constexpr void index_node_fields(Io& io, BtEntry (&e)[kBtEntries]) {
  for (int i = 0; i < kBtEntries; ++i) bt_entry_fields(io, e[i], bt_entry_offset(i));
}

// A list node: 64 items.
template <class Io>
constexpr void list_node_fields(Io& io, BtItem (&it)[kBtItems]) {
  for (int j = 0; j < kBtItems; ++j) bt_item_fields(io, it[j], bt_item_offset(j));
}

static_assert(core::packed_to(core::record_layout<kBtEntryBytes>([](auto& io) {
                                BtEntry e{};
                                bt_entry_fields(io, e);
                              }),
                              kBtEntryBytes));
static_assert(core::packed_to(core::record_layout<kBtItemBytes>([](auto& io) {
                                BtItem it{};
                                bt_item_fields(io, it);
                              }),
                              kBtItemBytes));
static_assert(core::packed_to(core::record_layout<kBtNodeBytes>([](auto& io) {
                                BtEntry e[kBtEntries]{};
                                index_node_fields(io, e);
                              }),
                              kBtNodeBytes - 8));
static_assert(core::packed_to(core::record_layout<kBtNodeBytes>([](auto& io) {
                                BtItem it[kBtItems]{};
                                list_node_fields(io, it);
                              }),
                              kBtNodeBytes));

}  // namespace

}  // namespace storage
