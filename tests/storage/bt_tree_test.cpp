// Index operations on a real index file: the bytes of a new index and of a
// split, key lists, vacant entries, list nodes running full, replacement and
// removal, splits above the leaves, and a root changing under the catalog.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bt_fixture.h"
#include "core/dbstat.h"
#include "core/le.h"
#include "storage/btree/btree.h"
#include "storage/catalog/catalog.h"
#include "values/types.h"

namespace {

using namespace storage;
using bttest::BtTest;
using bttest::KeyRows;

// Builds a node image from entries (key, pointer, list).
struct Ent {
  // A negative ptr names a child node. In a leaf, ptr is the row address while list is 0, or the
  // newest list item while list names the oldest; list -1 marks a vacant entry. The sentinel of a
  // leaf has ptr 1.
  int32_t key, ptr, list;
};
// Entries take 12 bytes each, so 42 of them fill 504 of the 512 bytes and the rest stays zero. A
// caller must not pass more than 42, since the writes are not bounds-checked.
std::vector<uint8_t> node_image(const std::vector<Ent>& es) {
  std::vector<uint8_t> n(512, 0);
  for (size_t i = 0; i < es.size(); ++i) {
    core::put32(&n[12 * i], es[i].key);
    core::put32(&n[12 * i + 4], es[i].ptr);
    core::put32(&n[12 * i + 8], es[i].list);
  }
  return n;
}

class BtTree : public BtTest {};

TEST_F(BtTree, NewIndexIsARootWithOnlyTheSentinelAndOneEmptyListNode) {
  int32_t root = 0;
  btinit(root);
  ASSERT_EQ(core::DBSTAT, 0);
  EXPECT_EQ(root, 1);
  EXPECT_EQ(F3CTL.size, 1024);
  // Changed nodes may still be in the cache, so they must be flushed before the file's bytes are
  // compared.
  flush();
  std::string f = file();
  ASSERT_EQ(f.size(), 1024u);
  std::vector<uint8_t> want(1024, 0);
  // The bytes are the key 2147483647, the pointer 1 and the list 201 hex, which is item 1 of node
  // 2: the first free list item.
  const uint8_t sentinel[12] = {0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0, 0x01, 0x02, 0, 0};
  std::copy(sentinel, sentinel + 12, want.begin());
  EXPECT_EQ(std::vector<uint8_t>(f.begin(), f.end()), want);
  EXPECT_EQ(DBSTATE.changed, 1);
}

TEST_F(BtTree, ASecondIndexTakesTheNextTwoNodes) {
  int32_t a = 0, b = 0;
  btinit(a);
  btinit(b);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 3);
  flush();
  std::vector<uint8_t> n3 = bttest::file_node(path(), 3);
  // Offset 8 is the list field of the first entry. In the new root that entry is the sentinel, so
  // it names item 1 of the index's own list node, 4.
  EXPECT_EQ(core::get32(&n3[8]), btpack(4, 1));
}

TEST_F(BtTree, RootLeafSplits28To15WithANewRootOverBoth) {
  int32_t root = 0;
  btinit(root);
  // 41 keys and the sentinel fill the root leaf.
  for (int k = 1; k <= 41; ++k) btaddr(k * 10, 2 * k + 1, root, values::kInteger);
  ASSERT_EQ(root, 1);
  EXPECT_EQ(F3CTL.size, 1024);
  // The 42nd key makes 43 entries: node 3 takes the 28 lowest keys, node 1
  // keeps 14 keys and the sentinel, node 4 becomes the root.
  btaddr(420, 85, root, values::kInteger);
  ASSERT_EQ(core::DBSTAT, 0);
  EXPECT_EQ(root, 4);
  EXPECT_EQ(F3CTL.size, 4 * 512);
  flush();
  std::vector<Ent> left, right;
  for (int k = 1; k <= 28; ++k) left.push_back({k * 10, 2 * k + 1, 0});
  for (int k = 29; k <= 42; ++k) right.push_back({k * 10, 2 * k + 1, 0});
  // The old root keeps its copy of the allocation position when it becomes a leaf, while the new
  // root gets the same value in its sentinel. The position is read from the root, so a split must
  // carry it up.
  right.push_back({kBtSentinel, 1, btpack(2, 1)});
  EXPECT_EQ(bttest::file_node(path(), 3), node_image(left));
  EXPECT_EQ(bttest::file_node(path(), 1), node_image(right));
  // The first entry's key is the highest one in node 3, 28 * 10 = 280. Keys up to it go to node 3,
  // all higher ones through the sentinel to node 1.
  EXPECT_EQ(bttest::file_node(path(), 4), node_image({{280, -3, 0}, {kBtSentinel, -1, btpack(2, 1)}}));
  EXPECT_EQ(bttest::file_node(path(), 2), std::vector<uint8_t>(512, 0));
}

TEST_F(BtTree, TheFortyThirdKeyOfALeftLeafSplitsIt28To15) {
  int32_t root = 0;
  btinit(root);
  for (int k = 1; k <= 42; ++k) btaddr(k * 10, 2 * k + 1, root, values::kInteger);
  ASSERT_EQ(root, 4);
  // Node 3 holds 10..280 (28 keys); fill it to 42 keys with odd values.
  for (int k = 0; k < 14; ++k) btaddr(1 + 2 * k, 1001 + 2 * k, root, values::kInteger);
  flush();
  std::vector<uint8_t> n3 = bttest::file_node(path(), 3);
  // Offset 12 * 41 + 4 is the pointer of the 42nd and last entry, which is nonzero once the entry
  // is in use. This leaf is not the rightmost, so it has no sentinel and all 42 entries hold keys.
  EXPECT_NE(core::get32(&n3[12 * 41 + 4]), 0) << "node 3 is full";
  btaddr(29, 2001, root, values::kInteger);  // the 43rd key of node 3
  ASSERT_EQ(core::DBSTAT, 0);
  // Just one node is added, because the parent, node 4, has room for another entry.
  EXPECT_EQ(F3CTL.size, 5 * 512);
  flush();
  std::vector<int32_t> keys;
  for (int k = 1; k <= 28; ++k) keys.push_back(k * 10);
  for (int k = 0; k < 14; ++k) keys.push_back(1 + 2 * k);
  keys.push_back(29);
  // Sorted, the 43 keys start with 17 up to 29 (15 odd ones, 10 and 20), then go on 30, 40 and so
  // forth. The 28th is 130, so node 5 gets 1 to 130 and node 3 keeps 140 to 280.
  std::sort(keys.begin(), keys.end());
  std::vector<uint8_t> n5 = bttest::file_node(path(), 5);
  n3 = bttest::file_node(path(), 3);
  for (int i = 0; i < 28; ++i) EXPECT_EQ(core::get32(&n5[12 * i]), keys[i]) << i;
  for (int i = 0; i < 15; ++i) EXPECT_EQ(core::get32(&n3[12 * i]), keys[28 + i]) << i;
  for (int i = 15; i < 42; ++i) EXPECT_EQ(core::get32(&n3[12 * i + 4]), 0) << i;
  std::vector<uint8_t> n4 = bttest::file_node(path(), 4);
  // The new node takes the lower keys, so node 3 keeps its highest key and its parent entry (280,
  // -3) stays valid. The split just puts (130, -5) in front of it.
  EXPECT_EQ(core::get32(&n4[0]), keys[27]);
  EXPECT_EQ(core::get32(&n4[4]), -5);
  EXPECT_EQ(core::get32(&n4[12]), 280);
  EXPECT_EQ(core::get32(&n4[16]), -3);
  EXPECT_EQ(core::get32(&n4[24]), kBtSentinel);
}

TEST_F(BtTree, SameKeyTwiceBecomesATwoItemListOldestFirst) {
  int32_t root = 0;
  btinit(root);
  btaddr(7, 101, root, values::kInteger);
  btaddr(7, 203, root, values::kInteger);
  ASSERT_EQ(core::DBSTAT, 0);
  flush();
  std::vector<uint8_t> r = bttest::file_node(path(), 1);
  EXPECT_EQ(core::get32(&r[0]), 7);
  EXPECT_EQ(core::get32(&r[4]), btpack(2, 2)) << "pointer: the newest item";
  EXPECT_EQ(core::get32(&r[8]), btpack(2, 1)) << "list: the oldest item";
  EXPECT_EQ(core::get32(&r[12 + 8]), btpack(2, 3)) << "allocation position in the sentinel";
  std::vector<uint8_t> l = bttest::file_node(path(), 2);
  // A list item is 8 bytes, the position of the next item and then a row address; next is 0 in the
  // last one. The first row, held in the entry itself until now, moved to item 1 when the second
  // came.
  EXPECT_EQ(core::get32(&l[0]), btpack(2, 2));
  EXPECT_EQ(core::get32(&l[4]), 101);
  EXPECT_EQ(core::get32(&l[8]), 0);
  EXPECT_EQ(core::get32(&l[12]), 203);
  btaddr(7, 305, root, values::kInteger);
  std::vector<KeyRows> w = walk(root, values::kInteger);
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0].rows, (std::vector<int32_t>{101, 203, 305}));
}

TEST_F(BtTree, RemovingTheOnlyRowLeavesAVacantEntryThatIsReused) {
  int32_t root = 0;
  btinit(root);
  btaddr(5, 11, root, values::kInteger);
  btrepr(5, 0, 11, root, values::kInteger);
  ASSERT_EQ(core::DBSTAT, 0);
  flush();
  std::vector<uint8_t> r = bttest::file_node(path(), 1);
  EXPECT_EQ(core::get32(&r[4]), 0);
  // The -1 tells a vacant entry from an unused one, whose pointer and list are both 0. The key
  // stays in its place, so a later add can find the entry again.
  EXPECT_EQ(core::get32(&r[8]), -1);
  EXPECT_EQ(btscnr(5, root, values::kInteger), 0);
  btaddr(5, 33, root, values::kInteger);
  flush();
  r = bttest::file_node(path(), 1);
  EXPECT_EQ(core::get32(&r[0]), 5);
  EXPECT_EQ(core::get32(&r[4]), 33);
  EXPECT_EQ(core::get32(&r[8]), 0);
  EXPECT_EQ(core::get32(&r[12]), kBtSentinel) << "no second entry";
}

TEST_F(BtTree, ReplaceMovesARowAndRemovalInAListLeavesAZeroItem) {
  int32_t root = 0;
  btinit(root);
  for (int32_t a : {11, 13, 15}) btaddr(9, a, root, values::kInteger);
  btrepr(9, 99, 13, root, values::kInteger);
  btrepr(9, 0, 11, root, values::kInteger);
  btrepr(9, 77, 12345, root, values::kInteger);  // not there: nothing changes
  btrepr(8, 77, 15, root, values::kInteger);     // other key: nothing changes
  std::vector<KeyRows> w = walk(root, values::kInteger);
  ASSERT_EQ(w.size(), 1u);
  // The replaced address keeps its place in the list. A removed one becomes 0 and its item stays
  // linked, so the items after it can still be reached.
  EXPECT_EQ(w[0].rows, (std::vector<int32_t>{0, 99, 15}));
}

TEST_F(BtTree, AFullListNodeStartsANewOneAtTheEndOfTheFile) {
  int32_t root = 0;
  btinit(root);
  // 65 rows under one key: 64 items fill node 2, the 65th is in node 3.
  for (int k = 0; k < 66; ++k) btaddr(1, 2 * k + 1, root, values::kInteger);
  ASSERT_EQ(core::DBSTAT, 0);
  EXPECT_EQ(F3CTL.size, 3 * 512);
  std::vector<KeyRows> w = walk(root, values::kInteger);
  ASSERT_EQ(w.size(), 1u);
  ASSERT_EQ(w[0].rows.size(), 66u);
  for (int k = 0; k < 66; ++k) EXPECT_EQ(w[0].rows[k], 2 * k + 1);
  flush();
  std::vector<uint8_t> r = bttest::file_node(path(), 1);
  // The 66 rows take 66 items, 64 in node 2 and two in node 3, so the next free one is item 3 of
  // node 3.
  EXPECT_EQ(core::get32(&r[12 + 8]), btpack(3, 3));
}

TEST_F(BtTree, EachIndexKeepsItsOwnAllocationPosition) {
  int32_t a = 0, b = 0;
  btinit(a);
  btinit(b);
  btaddr(1, 11, a, values::kInteger);
  btaddr(1, 13, a, values::kInteger);  // items (2,1) (2,2) of index a
  btaddr(1, 21, b, values::kInteger);
  btaddr(1, 23, b, values::kInteger);  // items (4,1) (4,2) of index b
  // Index b was the last one used, so this add must take its position from the root of a again. A
  // position left over from b would put the row in item 3 of node 4.
  btaddr(1, 15, a, values::kInteger);  // item (2,3)
  flush();
  EXPECT_EQ(core::get32(&bttest::file_node(path(), 1)[12 + 8]), btpack(2, 4));
  EXPECT_EQ(core::get32(&bttest::file_node(path(), 3)[12 + 8]), btpack(4, 3));
  EXPECT_EQ(walk(a, values::kInteger)[0].rows, (std::vector<int32_t>{11, 13, 15}));
  EXPECT_EQ(walk(b, values::kInteger)[0].rows, (std::vector<int32_t>{21, 23}));
}

TEST_F(BtTree, RealMinusZeroAndPlusZeroAreOneKeyThatCanBeRemoved) {
  int32_t root = 0;
  btinit(root);
  uint8_t pz[4], nz[4];
  core::putf32(pz, 0.0f);
  core::putf32(nz, -0.0f);
  int32_t kp = core::get32(pz), kn = core::get32(nz);
  btaddr(kp, 11, root, values::kReal);
  btaddr(kn, 13, root, values::kReal);
  // The two zeros differ in their bits but compare equal as reals, so both rows are in one list.
  // The row filed under plus zero is therefore found and removed through minus zero.
  btrepr(kn, 0, 11, root, values::kReal);
  std::vector<KeyRows> w = walk(root, values::kReal);
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0].rows, (std::vector<int32_t>{0, 13}));
}

TEST_F(BtTree, ReverseOrderKeysGrowAThreeLevelTree) {
  int32_t root = 0;
  btinit(root);
  const int n = 3000;
  for (int k = n; k >= 1; --k) btaddr(k, 2 * k + 1, root, values::kInteger);
  ASSERT_EQ(core::DBSTAT, 0);
  (void)btscnr(1, root, values::kInteger);
  // The search for 1 has left the depth it reached in BTKEY. Two levels hold at most 42 * 42 =
  // 1764 entries, too few for 3000 keys, so a third is needed.
  EXPECT_GE(BTKEY.level, 3);
  std::vector<KeyRows> w = walk(root, values::kInteger);
  ASSERT_EQ(w.size(), static_cast<size_t>(n));
  for (int k = 1; k <= n; ++k) {
    EXPECT_EQ(w[k - 1].key, k);
    EXPECT_EQ(btscnr(k, root, values::kInteger), 2 * k + 1);
  }
}

TEST_F(BtTree, ColumnWrappersFollowTheCatalogRootAndTreatMinusOneAsNoIndex) {
  reset_catalog();
  ATTTAB.count = 2;
  ATTTAB.type[1] = values::kInteger;
  ATTTAB.length[1] = 1;
  ATTTAB.type[2] = values::kText;
  ATTTAB.length[2] = 4;
  // The root is created straight in the catalog's field. The wrappers below take just a column
  // number and get the root and type from the catalog, so a root split must be written back there
  // or later searches would start at the wrong node.
  btinit(ATTTAB.root[1]);
  for (int k = 1; k <= 42; ++k) btadd(k, 2 * k + 1, 1);
  EXPECT_EQ(ATTTAB.root[1], 4) << "the root split reached the catalog";
  EXPECT_EQ(btscn(17, 1), 35);
  uint8_t v[8] = {'a', 'b', 'c', 'd', 'X', 'Y', 'Z', 'W'};
  // Column 2 has a declared length of 4, so the bytes after the fourth do not count, and the
  // weights fold abcd to ABCD; both values give the same key.
  EXPECT_EQ(bthash(v, 2, 8), bthash(reinterpret_cast<const uint8_t*>("ABCDQQQQ"), 2, 8));
  ATTTAB.root[2] = -1;
  int32_t size = F3CTL.size;
  btadd(5, 7, 2);
  btrep(5, 0, 7, 2);
  EXPECT_EQ(btscn(5, 2), 0);
  // With no index, the search returns 0 and sets the entry position to 0, and DBSTAT stays 0: a
  // missing index is not an error, and the file does not grow.
  EXPECT_EQ(BTKEY.pos, 0);
  EXPECT_EQ(core::DBSTAT, 0);
  EXPECT_EQ(F3CTL.size, size);
}

}  // namespace
