// The index file's nodes: the 12-byte entry of an index node, the 8-byte
// item of a list node, and where they lie in their 512-byte nodes, each
// listed once with its offsets.  The writers, the readers and the layout
// checks below walk those lists.
#include "core/recfield.h"
#include "storage/btree.h"

namespace storage {

namespace {

template <class Io>
constexpr void entry_fields(Io& io, BtEntry& e, int at = 0) {
  io.i32(at, e.key);
  io.i32(at + 4, e.ptr);
  io.i32(at + 8, e.list);
}

template <class Io>
constexpr void item_fields(Io& io, BtItem& it, int at = 0) {
  io.i32(at, it.next);
  io.i32(at + 4, it.addr);
}

constexpr int entry_at(int i) { return i * kBtEntryBytes; }
constexpr int item_at(int j) { return j * kBtItemBytes; }

// An index node: 42 entries, then 8 bytes the index does not use.
template <class Io>
constexpr void index_node_fields(Io& io, BtEntry (&e)[kBtEntries]) {
  for (int i = 0; i < kBtEntries; ++i) entry_fields(io, e[i], entry_at(i));
}

// A list node: 64 items.
template <class Io>
constexpr void list_node_fields(Io& io, BtItem (&it)[kBtItems]) {
  for (int j = 0; j < kBtItems; ++j) item_fields(io, it[j], item_at(j));
}

static_assert(core::packed_to(core::record_layout<kBtEntryBytes>([](auto& io) {
                                BtEntry e{};
                                entry_fields(io, e);
                              }),
                              kBtEntryBytes));
static_assert(core::packed_to(core::record_layout<kBtItemBytes>([](auto& io) {
                                BtItem it{};
                                item_fields(io, it);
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

void encode_bt_entry(const BtEntry& e, BtEntryImage image) {
  core::RecordWriter<kBtEntryBytes> w(image);
  BtEntry fields = e;
  entry_fields(w, fields);
}

BtEntry decode_bt_entry(BtEntryView image) {
  BtEntry e{};
  core::RecordReader<kBtEntryBytes> r(image);
  entry_fields(r, e);
  return e;
}

void encode_bt_item(const BtItem& it, BtItemImage image) {
  core::RecordWriter<kBtItemBytes> w(image);
  BtItem fields = it;
  item_fields(w, fields);
}

BtItem decode_bt_item(BtItemView image) {
  BtItem it{};
  core::RecordReader<kBtItemBytes> r(image);
  item_fields(r, it);
  return it;
}

int bt_entry_offset(int i) { return entry_at(i); }
int bt_item_offset(int j) { return item_at(j); }

}  // namespace storage
