// Damaged row and index files, built byte by byte: every case ends with
// rows, the end of the chain, or DBSTAT 2000, never a hang or an overrun.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/dbstat.h"
#include "core/le.h"
#include "row_fixture.h"
#include "storage/btree/btree.h"
#include "storage/rows/rowstore.h"

namespace {

using namespace storage;

using rowtest::row_image;
// Arguments are next address, previous address, length and data. A row is a 10-byte header plus
// its data, so with 4 data bytes the second row starts at address 15 and two rows end at 28. A
// negative length marks a deleted row, and 0 a moved one.
const auto& row = row_image;

struct RowCase {
  const char* name;
  std::string file;
  // Kept apart from the real file length so that the two can disagree, as with 14 bytes on disk
  // under a claimed end of 28.
  int32_t end;     // end address claimed by the catalog
  int32_t first;   // first row
  int rows;        // rows a walk gives before it ends
  int status;      // how the walk ends: -1 end of chain, 2000 damage
};

class DamagedRows : public rowtest::RowTest {};

TEST_F(DamagedRows, EveryDamagedChainEndsCleanly) {
  const std::string d4(4, 'x');
  // A link that leaves the file or points back is refused together with the row that holds it, so
  // next 999 in the first row gives 0 rows. Next 14 lies inside the file, so row 1 is given and
  // the walk fails one step later. The cycle of deleted rows gives the caller nothing between
  // steps, so the walk itself must notice it. A first row past the end counts as an empty chain,
  // not as damage.
  std::vector<RowCase> cases = {
      {"sound chain", row(15, 0, 4, d4) + row(0, 1, 4, d4), 28, 1, 2, -1},
      {"live cycle", row(15, 0, 4, d4) + row(1, 1, 4, d4), 28, 1, 1, 2000},
      {"self link", row(1, 0, 4, d4), 14, 1, 0, 2000},
      {"deleted rows in a cycle", row(15, 0, -4, d4) + row(1, 1, -4, d4), 28, 1, 0, 2000},
      {"moved row pointing back", row(15, 0, 4, d4) + row(1, 1, 0, d4), 28, 1, 1, 2000},
      {"next past the end", row(999, 0, 4, d4), 14, 1, 0, 2000},
      {"negative next", row(-15, 0, 4, d4), 14, 1, 0, 2000},
      {"even next", row(14, 0, 4, d4) + std::string(14, '\0'), 28, 1, 1, 2000},
      {"length over 4096", row(0, 0, 5000, d4), 14, 1, 0, 2000},
      {"length runs past the file", row(0, 0, 400, d4), 14, 1, 0, 2000},
      {"file shorter than its end address", row(15, 0, 4, d4), 28, 1, 1, 2000},
      {"file of a few bytes", std::string(5, '\0'), 28, 1, 0, 2000},
      {"first row past the end", row(0, 0, 4, d4), 14, 101, 0, -1},
      {"empty file", std::string(), 0, 1, 0, -1},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(use_row_file(c.file, c.end));
    RELTAB.first_row[rowtest::kParts] = c.first;
    // Cleared so that the 2000 of an earlier case cannot pass for the result of this one.
    core::DBSTAT = 0;
    std::vector<Got> got = walk_rows(rowtest::kParts, 1, 1000);
    EXPECT_EQ(static_cast<int>(got.size()), c.rows);
    EXPECT_EQ(core::DBSTAT, c.status);
  }
}

// An index file made of hand-built nodes.
using Ent = bttest::NodeEntry;
using bttest::node;
// Builds a 512-byte node of 8-byte items, each the position of the next item followed by its
// value. That makes 64 items, counted from 1, so item 65 is the first one outside.
std::string list_node(const std::vector<std::pair<int32_t, int32_t>>& items) {
  std::string n(512, '\0');
  for (size_t i = 0; i < items.size(); ++i) {
    uint8_t* p = reinterpret_cast<uint8_t*>(&n[8 * i]);
    core::put32(p, items[i].first);
    core::put32(p + 4, items[i].second);
  }
  return n;
}

struct IndexCase {
  const char* name;
  std::string file;
  // Bounds follow this claim rather than the file: the truncated case claims three nodes and holds
  // one.
  int32_t claimed_size;  // index-file size claimed by the catalog
  std::function<void(int32_t& root)> op;
  int status;
};

class DamagedIndex : public bttest::BtTest {};

TEST_F(DamagedIndex, EveryDamagedTreeEndsWithAStatus) {
  const int32_t S = kBtSentinel;
  // Node 2, item 1: the allocation position for list items, carried in the third field of the
  // root's sentinel entry.
  const int32_t alloc = btpack(2, 1);
  auto scan = [](int32_t key) { return [key](int32_t& root) { (void)btscnr(key, root, 1); }; };
  auto add = [](int32_t key) { return [key](int32_t& root) { btaddr(key, 99, root, 1); }; };
  auto rep = [](int32_t key) { return [key](int32_t& root) { btrepr(key, 0, 12345, root, 1); }; };
  std::string full_root;
  {
    // 41 keys and the sentinel fill the node, so adding one more key has to split it.
    std::vector<Ent> es;
    for (int k = 1; k <= 41; ++k) es.push_back({k, 2 * k + 1, 0});
    es.push_back({S, 1, alloc});
    full_root = node(es);
  }
  // A negative second field names a child node, so -2 leads to node 2. With 1024 bytes claimed
  // there are two nodes, and -3 is the first number outside. 65537 cut to 16 bits would be 1, a
  // valid node, and the claim of 70000 nodes keeps the size from ruling it out. INT32_MIN has no
  // positive counterpart, so it cannot simply be negated. A nonzero third field makes the entry a
  // list of duplicates, with both fields as list positions.
  std::vector<IndexCase> cases = {
      {"sound leaf root", node({{5, 11, 0}, {S, 1, alloc}}) + list_node({}), 1024, scan(5), 0},
      {"child past the end", node({{S, -9, alloc}}) + list_node({}), 1024, scan(5), 2000},
      {"child is the next new node", node({{S, -3, alloc}}) + list_node({}), 1024, scan(5), 2000},
      {"child cycle", node({{S, -2, alloc}}) + node({{S, -1, 0}}), 1024, scan(5), 2000},
      {"child of itself", node({{S, -1, alloc}}), 512, scan(5), 2000},
      {"child most negative", node({{S, INT32_MIN, alloc}}), 512, scan(5), 2000},
      {"child past 65535 wraps onto node 1", node({{S, -65537, alloc}}), 70000 * 512, scan(5), 2000},
      {"root without a sentinel", node({{5, 11, 0}, {9, 13, 0}}), 512, scan(7), 2000},
      {"leaf without an end", node({{S, -2, alloc}}) + node({{1, 3, 0}, {2, 5, 0}}), 1024, add(7), 2000},
      {"truncated index file", node({{S, -2, alloc}}), 3 * 512, scan(5), 2000},
      {"list cycle", node({{5, btpack(2, 2), btpack(2, 1)}, {S, 1, btpack(2, 3)}}) +
                         list_node({{btpack(2, 2), 11}, {btpack(2, 1), 13}}), 1024, rep(5), 2000},
      {"list item 0", node({{5, btpack(2, 0), btpack(2, 0)}, {S, 1, alloc}}) + list_node({}), 1024, rep(5), 2000},
      {"list item 65", node({{5, btpack(2, 65), btpack(2, 65)}, {S, 1, alloc}}) + list_node({}), 1024, rep(5), 2000},
      {"list node past the end", node({{5, btpack(9, 1), btpack(9, 1)}, {S, 1, alloc}}) + list_node({}), 1024, rep(5), 2000},
      {"list position names an index node", node({{5, btpack(1, 1), btpack(1, 1)}, {S, 1, alloc}}) + list_node({}), 1024, rep(5), 2000},
      {"allocation position past the end", node({{5, 11, 0}, {S, 1, btpack(40, 1)}}), 512, add(5), 2000},
      {"allocation item 0", node({{5, 11, 0}, {S, 1, btpack(2, 0)}}) + list_node({}), 1024, add(5), 2000},
      {"a split past node 65535", full_root, 65534 * 512, add(100), 2000},
      {"sound add into a full root", full_root + list_node({}), 1024, add(100), 0},
  };
  for (const IndexCase& c : cases) {
    SCOPED_TRACE(c.name);
    (void)core::dclose(F3CTL.handle);
    // The file is replaced while closed, and the claimed size is set before it is opened again, so
    // each case starts from its own file.
    F3CTL.handle = -1;
    qdtest::write_file(path(), c.file);
    F3CTL.size = c.claimed_size;
    reopen();
    int32_t root = 1;
    c.op(root);
    EXPECT_EQ(core::DBSTAT, c.status);
  }
}

// The limit has to be checked before any node is touched. Splitting the root takes two new nodes,
// and after 65534 these would be 65535 and 65536, one too many.
TEST_F(DamagedIndex, ASplitThatWouldPassNode65535ChangesNothing) {
  std::vector<Ent> es;
  for (int k = 1; k <= 41; ++k) es.push_back({k, 2 * k + 1, 0});
  es.push_back({kBtSentinel, 1, btpack(2, 1)});
  qdtest::write_file(path(), node(es));
  F3CTL.size = 65534 * 512;
  reopen();
  int32_t root = 1;
  btaddr(100, 99, root, 1);
  EXPECT_EQ(core::DBSTAT, 2000);
  // The root number and the file size must stay as they were; a changed size would mean a node had
  // been handed out.
  EXPECT_EQ(root, 1);
  EXPECT_EQ(F3CTL.size, 65534 * 512);
  int f = 0;
  (void)btread(1, f, kBtIndexNode);
  // Reads node 1 back: all 41 keys in order and the sentinel behind them show that no entry was
  // moved to a new node or overwritten.
  for (int k = 0; k < 41; ++k) EXPECT_EQ(bt_key(f + k), k + 1);
  EXPECT_EQ(bt_key(f + 41), kBtSentinel);
}

}  // namespace
