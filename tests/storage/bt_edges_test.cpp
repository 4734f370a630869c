// Index edges on hand-built trees: the deepest tree a search path can hold
// (five levels) takes new keys while a split stays within it and refuses
// the one that would need a sixth level; a walk six levels deep is refused;
// a row address that cannot be a row is never filed; a root split leaves
// every cache counter at 0; entries move within BTWORK either way; a node
// the search finds no proper end in is refused, and the root gives its
// allocation position from a sentinel right after the entry found.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bt_fixture.h"
#include "core/dbstat.h"
#include "core/le.h"
#include "storage/btree/btree.h"
#include "values/types.h"

namespace {

using namespace storage;
using bttest::BtTest;

using Ent = bttest::NodeEntry;
using bttest::node;

// A chain of `levels` index nodes 1..levels (node 1 the root), each inner
// node holding `inner_keys` keys below 100 before its sentinel, which leads
// to the next node; the last node is a leaf with `leaf_keys` keys from 1001
// on.  A list node follows them.  Keys above 100 go down the sentinels.
std::string chain(int levels, int inner_keys, int leaf_keys) {
  std::string f;
  for (int l = 1; l <= levels; ++l) {
    std::vector<Ent> es;
    bool leaf = l == levels;
    int keys = leaf ? leaf_keys : inner_keys;
    for (int k = 1; k <= keys; ++k) es.push_back({leaf ? 1000 + k : k, leaf ? 2 * k + 1 : -(levels + 1), 0});
    es.push_back({kBtSentinel, leaf ? 1 : -(l + 1), l == 1 ? btpack(levels + 1, 1) : 0});
    f += node(es);
  }
  return f + std::string(512, '\0');
}

class BtEdges : public BtTest {
 protected:
  void load(const std::string& bytes) {
    (void)core::dclose(F3CTL.handle);
    F3CTL.handle = -1;
    qdtest::write_file(path(), bytes);
    F3CTL.size = static_cast<int32_t>(bytes.size());
    reopen();
  }
};

TEST_F(BtEdges, AFiveLevelTreeGrowsUntilASplitWouldNeedASixthLevel) {
  struct Case {
    const char* name;
    int inner_keys, leaf_keys;
    int status;
    int new_nodes;  // nodes the insert adds to the file
  } cases[] = {
      {"leaf has room", 41, 40, 0, 0},
      {"leaf splits into a parent with room", 40, 41, 0, 1},
      {"every level full", 41, 41, 2000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string before = chain(5, c.inner_keys, c.leaf_keys);
    load(before);
    int32_t root = 1;
    core::DBSTAT = 0;
    btaddr(5000, 999, root, values::kInteger);
    EXPECT_EQ(core::DBSTAT, c.status);
    EXPECT_EQ(root, 1);
    EXPECT_EQ(F3CTL.size, static_cast<int32_t>(before.size()) + 512 * c.new_nodes);
    flush();
    if (c.status != 0) {
      EXPECT_TRUE(file() == before) << "a refused insert changes nothing";
      continue;
    }
    core::DBSTAT = 0;
    EXPECT_EQ(btscnr(5000, root, values::kInteger), 999);
    EXPECT_EQ(BTKEY.level, 5);
    EXPECT_EQ(btscnr(1007, root, values::kInteger), 15) << "the leaf's old keys are still found";
  }
}

TEST_F(BtEdges, AWalkSixLevelsDeepIsRefused) {
  load(chain(6, 0, 3));
  core::DBSTAT = 0;
  EXPECT_EQ(btscnr(1002, 1, values::kInteger), 0);
  EXPECT_EQ(core::DBSTAT, 2000);
  load(chain(5, 0, 3));
  core::DBSTAT = 0;
  EXPECT_EQ(btscnr(1002, 1, values::kInteger), 5) << "five levels are searched";
  EXPECT_EQ(core::DBSTAT, 0);
}

TEST_F(BtEdges, AnAddressThatCannotBeARowIsNotFiled) {
  int32_t root = 0;
  btinit(root);
  btaddr(5, 11, root, values::kInteger);
  flush();
  const std::string before = file();
  for (int32_t bad : {0, -3, -1}) {
    SCOPED_TRACE(bad);
    core::DBSTAT = 0;
    btaddr(7, bad, root, values::kInteger);  // a new key
    EXPECT_EQ(core::DBSTAT, 2000);
    core::DBSTAT = 0;
    btaddr(5, bad, root, values::kInteger);  // a key already filed
    EXPECT_EQ(core::DBSTAT, 2000);
    flush();
    EXPECT_TRUE(file() == before);
  }
  std::vector<bttest::KeyRows> w = walk(root, values::kInteger);
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0].rows, std::vector<int32_t>{11});
}

TEST_F(BtEdges, ARootSplitLeavesEveryCacheCounterAtZero) {
  int32_t root = 0;
  btinit(root);
  for (int k = 1; k <= 41; ++k) btaddr(k, 2 * k + 1, root, values::kInteger);
  bool counted = false;
  for (int s = 1; s <= F3CTL.slots_used; ++s) counted = counted || F3CTL.slot[s].use > 0;
  EXPECT_TRUE(counted);
  btaddr(42, 85, root, values::kInteger);
  ASSERT_EQ(root, 4);
  for (int s = 1; s <= F3CTL.slots_used; ++s) EXPECT_EQ(F3CTL.slot[s].use, 0) << "slot " << s;
}

TEST_F(BtEdges, EntriesMoveForwardOrFromTheLastDown) {
  auto fill = [] {
    for (int i = 1; i <= 6; ++i) bt_set(i, 100 + i, -i, i);
  };
  auto keys = [] {
    std::vector<int32_t> k;
    for (int i = 1; i <= 6; ++i) k.push_back(bt_key(i));
    return k;
  };
  struct Case {
    int dest, src, count;
    std::vector<int32_t> want;
  } cases[] = {
      {2, 1, -4, {101, 101, 102, 103, 104, 106}},  // shift up: copied from the last down
      {1, 2, 4, {102, 103, 104, 105, 105, 106}},   // shift down: copied from the first up
      {4, 1, 2, {101, 102, 103, 101, 102, 106}},
      {3, 3, 0, {101, 102, 103, 104, 105, 106}},
      {0, 1, 2, {101, 102, 103, 104, 105, 106}},   // no entry 0
  };
  for (const Case& c : cases) {
    fill();
    btmove(c.dest, c.src, c.count);
    EXPECT_EQ(keys(), c.want) << c.dest << " " << c.src << " " << c.count;
  }
  fill();
  btmove(2, 1, -4);
  EXPECT_EQ(bt_ptr(5), -4);
  EXPECT_EQ(bt_list(5), 4) << "whole entries move";
  // Nothing is written past BTWORK.
  const int last = kBtWorkBytes / kBtEntryBytes;
  bt_set(last, 7, 7, 7);
  btmove(last, last - 1, 2);
  EXPECT_EQ(bt_key(last), 7);
}

TEST_F(BtEdges, ANodeWithoutAProperEndIsRefused) {
  auto keys = [](int from, int count) {
    std::vector<Ent> es;
    for (int k = 0; k < count; ++k) es.push_back({from + k, 2 * k + 3, 0});
    return es;
  };
  std::vector<Ent> gap_then_sentinel = {{1, 3, 0}, {0, 0, 0}, {kBtSentinel, 1, btpack(2, 1)}};
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      // The search meets an unused entry before the root's sentinel.
      {"unused entry before the root's sentinel", node(gap_then_sentinel) + std::string(512, '\0')},
      // A full root with every key below the search key and no sentinel.
      {"full root without its sentinel", node(keys(1, kBtEntries)) + std::string(512, '\0')},
      // The root leads to a full leaf whose keys are all below the search key.
      {"full leaf without an end",
       node({{kBtSentinel, -2, btpack(3, 1)}}) + node(keys(1, kBtEntries)) + std::string(512, '\0')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load(c.bytes);
    core::DBSTAT = 0;
    EXPECT_EQ(btscnr(500, 1, values::kInteger), 0);
    EXPECT_EQ(core::DBSTAT, 2000);
  }
  // A root whose sentinel comes right after the entry found still gives
  // its allocation position.
  load(node({{10, 3, 0}, {20, 5, 0}, {kBtSentinel, 1, btpack(2, 7)}}) + std::string(512, '\0'));
  core::DBSTAT = 0;
  EXPECT_EQ(btscnr(20, 1, values::kInteger), 5);
  EXPECT_EQ(core::DBSTAT, 0);
  EXPECT_EQ(F3CTL.list_node, 2);
  EXPECT_EQ(F3CTL.list_item, 7);
}

}  // namespace
