// The index file's node ceiling: node numbers are the 16-bit record numbers
// of the DOS layer, so node 65,535 is the last one; making node 65,536
// would write over node 1 (its record number wraps to 0, read as 1).  The
// file's size is set in memory just below the ceiling; the nodes made
// there land in a sparse file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "bt_fixture.h"
#include "core/dbstat.h"
#include "storage/btree/btree.h"
#include "values/types.h"

namespace {

using namespace storage;
using bttest::BtTest;

constexpr int32_t kLast = 65535;

class BtCeiling : public BtTest {
 protected:
  // The file's size in nodes, as the index layer sees it.
  static void claim(int32_t nodes) { F3CTL.size = nodes * kBtNodeBytes; }
  // A real index of `keys` keys in node 1 (the root leaf) and node 2 (its
  // list node); node 1's bytes are kept to compare.
  void tree_of(int keys) {
    root_ = 0;
    btinit(root_);
    ASSERT_EQ(root_, 1);
    for (int k = 1; k <= keys; ++k) {
      btaddr(10 * k, 2 * k + 1, root_, values::kInteger);
      ASSERT_EQ(core::DBSTAT, 0) << k;
    }
    flush();
    node1_ = bttest::file_node(path(), 1);
  }
  int64_t file_size() {
    host::flush_files();
    return static_cast<int64_t>(std::filesystem::file_size(path()));
  }
  void expect_node1_kept() {
    flush();
    EXPECT_EQ(bttest::file_node(path(), 1), node1_) << "node 1 was written over";
  }
  int32_t root_ = 0;
  std::vector<uint8_t> node1_;
};

TEST_F(BtCeiling, Node65535IsMadeAndNode65536IsRefused) {
  tree_of(3);
  int first = 0;
  claim(kLast - 1);
  core::DBSTAT = 0;
  EXPECT_NE(btget(kLast, first, kBtIndexNode), 0);
  EXPECT_EQ(core::DBSTAT, 0);
  EXPECT_EQ(F3CTL.size, kLast * kBtNodeBytes);
  EXPECT_EQ(file_size(), int64_t{kLast} * kBtNodeBytes);

  EXPECT_EQ(btget(kLast + 1, first, kBtIndexNode), 0);
  EXPECT_EQ(core::DBSTAT, core::kDbFileFailed);
  EXPECT_EQ(F3CTL.size, kLast * kBtNodeBytes);
  EXPECT_EQ(file_size(), int64_t{kLast} * kBtNodeBytes);
  expect_node1_kept();
}

TEST_F(BtCeiling, ANewIndexNeedsTwoNodesBelowTheCeiling) {
  tree_of(3);
  struct Case {
    int32_t nodes;  // the file's size in nodes before btinit
    int32_t root;   // 0: refused
  } cases[] = {{kLast - 2, kLast - 1}, {kLast - 1, 0}, {kLast, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nodes);
    claim(c.nodes);
    int32_t root = 0;
    core::DBSTAT = 0;
    btinit(root);
    EXPECT_EQ(root, c.root);
    EXPECT_EQ(core::DBSTAT, c.root != 0 ? 0 : core::kDbFileFailed);
    expect_node1_kept();
  }
}

TEST_F(BtCeiling, AnInsertThatSplitsPastTheCeilingIsRefused) {
  // A root leaf of 41 keys is full: the next new key splits it into two
  // new nodes (a new root above two leaves).
  struct Case {
    const char* what;
    int keys;
    int32_t nodes;
    int new_nodes;  // -1: refused
  } cases[] = {
      {"full root, two nodes left", 41, kLast - 2, 2},
      {"full root, one node left", 41, kLast - 1, -1},
      {"root with room, none left", 40, kLast, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reopen();
    F3CTL.size = 0;
    qdtest::write_file(path(), std::string(1, '\0'));
    reopen();
    tree_of(c.keys);
    claim(c.nodes);
    int32_t root = root_;
    core::DBSTAT = 0;
    btaddr(5, 99, root, values::kInteger);  // below every key: a new first entry
    if (c.new_nodes < 0) {
      EXPECT_EQ(core::DBSTAT, core::kDbFileFailed);
      EXPECT_EQ(root, root_);
      EXPECT_EQ(F3CTL.size, c.nodes * kBtNodeBytes);
      expect_node1_kept();
      continue;
    }
    ASSERT_EQ(core::DBSTAT, 0);
    EXPECT_EQ(F3CTL.size, (c.nodes + c.new_nodes) * kBtNodeBytes);
    EXPECT_EQ(btscnr(5, root, values::kInteger), 99);
    EXPECT_EQ(btscnr(10 * c.keys, root, values::kInteger), 2 * c.keys + 1);
  }
}

}  // namespace
