// An index file laid out by hand, byte by byte: two leaves under a root,
// one key with a list of two rows and one vacant entry.  Searches read it
// as laid out, and an add, a reuse and a removal leave exactly the bytes
// expected.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "bt_fixture.h"
#include "core/dbstat.h"
#include "storage/btree/btree.h"
#include "storage/files/fctl.h"
#include "support/bytes.h"
#include "values/types.h"

namespace {

using namespace storage;
using bttest::BtTest;
using bttest::KeyRows;

constexpr int32_t kSent = 2147483647;
constexpr int32_t pos(int32_t node, int item) { return node * 256 + item; }

// A 512-byte index node of entries (key, pointer, list).
std::string index_node(const std::vector<std::array<int32_t, 3>>& es) {
  std::string n(512, '\0');
  for (size_t i = 0; i < es.size(); ++i) {
    qdtest::put32(n, 12 * i, es[i][0]);
    qdtest::put32(n, 12 * i + 4, es[i][1]);
    qdtest::put32(n, 12 * i + 8, es[i][2]);
  }
  return n;
}

// A 512-byte list node of items (next, row address).
std::string list_node(const std::vector<std::array<int32_t, 2>>& items) {
  std::string n(512, '\0');
  for (size_t j = 0; j < items.size(); ++j) {
    qdtest::put32(n, 8 * j, items[j][0]);
    qdtest::put32(n, 8 * j + 4, items[j][1]);
  }
  return n;
}

// Leaf 1: 10 at row 101, 20 a list of rows 201, 202 (items 1 and 2 of
// node 4).  Leaf 2: 30 vacant, the sentinel.  Root 3 over them, its
// sentinel naming item 3 of node 4 as the next free one.
std::string leaf1() { return index_node({{10, 101, 0}, {20, pos(4, 2), pos(4, 1)}}); }
std::string leaf2() { return index_node({{30, 0, -1}, {kSent, 1, 0}}); }
std::string root3(int32_t free) { return index_node({{20, -1, 0}, {kSent, -2, free}}); }

class BtFileBytes : public BtTest {
 protected:
  void SetUp() override {
    BtTest::SetUp();
    std::string f = leaf1() + leaf2() + root3(pos(4, 3)) + list_node({{pos(4, 2), 201}, {0, 202}});
    ASSERT_EQ(f.size(), 2048u);
    qdtest::write_file(path(), f);
    F3CTL.size = 2048;
    reopen();
  }
  std::string node(int32_t n) { return file().substr(static_cast<size_t>(n - 1) * 512, 512); }
};

TEST_F(BtFileBytes, SearchesReadTheEntriesAndListsAsLaidOut) {
  const int32_t root = 3;
  EXPECT_EQ(btscnr(10, root, values::kInteger), 101);
  EXPECT_EQ(bt_list(BTKEY.pos), 0);
  EXPECT_EQ(btscnr(20, root, values::kInteger), pos(4, 2));  // the newest item
  EXPECT_EQ(bt_list(BTKEY.pos), pos(4, 1));                   // the oldest
  EXPECT_EQ(BTKEY.node, 1);
  EXPECT_EQ(btscnr(30, root, values::kInteger), 0);
  EXPECT_EQ(bt_list(BTKEY.pos), -1);
  EXPECT_EQ(BTKEY.node, 2);
  // The allocation position comes from the root's sentinel.
  EXPECT_EQ(F3CTL.list_node, 4);
  EXPECT_EQ(F3CTL.list_item, 3);

  std::vector<KeyRows> w = walk(root, values::kInteger);
  ASSERT_EQ(w.size(), 3u);
  EXPECT_EQ(w[0].rows, std::vector<int32_t>{101});
  EXPECT_EQ(w[1].rows, (std::vector<int32_t>{201, 202}));
  EXPECT_TRUE(w[2].vacant);
  EXPECT_EQ(core::DBSTAT, 0);
}

TEST_F(BtFileBytes, AddReuseAndRemoveWriteOnlyTheirFields) {
  int32_t root = 3;
  btaddr(20, 203, root, values::kInteger);  // a third row: item 3
  btaddr(30, 301, root, values::kInteger);  // the vacant entry reused
  btrepr(10, 0, 101, root, values::kInteger);  // the only row removed
  ASSERT_EQ(core::DBSTAT, 0);
  EXPECT_EQ(root, 3);
  flush();
  EXPECT_EQ(file().size(), 2048u);
  EXPECT_EQ(node(1), index_node({{10, 0, -1}, {20, pos(4, 3), pos(4, 1)}}));
  EXPECT_EQ(node(2), index_node({{30, 301, 0}, {kSent, 1, 0}}));
  EXPECT_EQ(node(3), root3(pos(4, 4)));
  EXPECT_EQ(node(4), list_node({{pos(4, 2), 201}, {pos(4, 3), 202}, {0, 203}}));
}

}  // namespace
