// The six-slot node cache: hits, the victim rule (never the most recently
// used slot; a zero counter first, else the smallest, the later on a tie),
// write-back of dirty victims, image offsets by kind, flush and its failure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bt_fixture.h"
#include "core/dbstat.h"
#include "core/le.h"
#include "host/dos/faultdos.h"
#include "storage/btree/btree.h"

namespace {

using namespace storage;
using bttest::BtTest;

// The tests look straight into F3CTL, whose slots count from 1 and hold a node number, a use
// counter and a dirty mark.
class BtCache : public BtTest {
 protected:
  // Creates nodes 1..n at the end of the file, as btinit and splits do.
  void create(int n) {
    for (int k = 1; k <= n; ++k) {
      int first = 0;
      // Asking for the node just past the end adds it to the file, so F3CTL.size has grown by the
      // next turn and the number must be worked out afresh.
      ASSERT_NE(btget(F3CTL.size / 512 + 1, first, kBtIndexNode), 0);
    }
  }
  int slot_of(int32_t node) {
    for (int s = 1; s <= F3CTL.slots_used; ++s)
      if (F3CTL.slot[s].node == node) return s;
    return 0;
  }
};

TEST_F(BtCache, ImageOffsetsDependOnTheKindOfNode) {
  create(6);
  const int index_first[7] = {0, 1, 44, 87, 130, 173, 216};
  for (int s = 1; s <= 6; ++s) {
    int first = 0;
    EXPECT_EQ(btget(s, first, kBtIndexNode), s);
    EXPECT_EQ(first, index_first[s]);
  }
  flush();
  reopen();
  // Index images start every 43 entries of 12 bytes, 516 bytes apart. List items are 8 bytes, so
  // each start is rounded up to a whole item: slot 4 begins at byte 1548, which becomes 1552, item
  // 195.
  const int list_first[7] = {0, 1, 66, 130, 195, 259, 324};
  for (int s = 1; s <= 6; ++s) {
    int first = 0;
    EXPECT_EQ(btget(s, first, kBtListNode), s);
    EXPECT_EQ(first, list_first[s]);
    EXPECT_LE((first - 1) * 8 + 512, kBtWorkBytes);
  }
}

TEST_F(BtCache, VictimIsTheSmallestCounterLaterOnATieNeverTheMostRecent) {
  create(8);  // nodes 7 and 8 evicted 1 and 2 on the way; start again
  reopen();
  for (int n = 1; n <= 6; ++n) {
    int f = 0;
    (void)btget(n, f, kBtIndexNode);
  }
  int f = 0;
  (void)btget(3, f, kBtIndexNode);  // slot 3: counter 2, most recent
  (void)btget(7, f, kBtIndexNode);
  EXPECT_EQ(slot_of(7), 6) << "counters 1,1,2,1,1,1: the later slot of the smallest";
  EXPECT_EQ(slot_of(6), 0);
  (void)btget(8, f, kBtIndexNode);  // slot 6 is the most recent now
  // Slots 1, 2, 4 and 5 tie at counter 1. Slot 6 ties too but is passed over as the most recent,
  // so the latest of the others goes.
  EXPECT_EQ(slot_of(8), 5);
  // A counter of 0 goes first: after a root split every counter is 0.
  for (int s = 1; s <= 6; ++s) F3CTL.slot[s].use = 0;
  (void)btget(8, f, kBtIndexNode);  // hit: slot 5 most recent, counter 1
  (void)btget(6, f, kBtIndexNode);
  // Slots 1 to 4 and 6 all stand at 0 and the first is taken, unlike a tie between counters above
  // zero, where the later slot goes.
  EXPECT_EQ(slot_of(6), 1);
  EXPECT_EQ(F3CTL.slot[5].use, 1);
}

TEST_F(BtCache, UseCounterStopsAt30000) {
  create(1);
  int f = 0;
  for (int k = 0; k < 30010; ++k) (void)btget(1, f, kBtIndexNode);
  EXPECT_EQ(F3CTL.slot[1].use, 30000);
}

TEST_F(BtCache, ADirtyVictimIsWrittenBackAndReadAgainLater) {
  create(7);
  flush();
  reopen();
  int f = 0;
  (void)btget(1, f, kBtIndexNode);
  bt_set(f, 1234, 5, 0);
  btput(1);
  // Two calls for each of nodes 2 to 6 leave node 1 alone with the smallest counter, so the load
  // of node 7 must evict it.
  for (int n = 2; n <= 6; ++n) {
    (void)btget(n, f, kBtIndexNode);
    (void)btget(n, f, kBtIndexNode);
  }
  (void)btget(7, f, kBtIndexNode);  // node 1 has the smallest counter and leaves
  EXPECT_EQ(slot_of(1), 0);
  // Nothing has been flushed since the change, so the new key can only have reached the file
  // through the eviction.
  std::vector<uint8_t> n1 = bttest::file_node(path(), 1);
  EXPECT_EQ(core::get32(&n1[0]), 1234);
  (void)btget(1, f, kBtIndexNode);
  EXPECT_EQ(bt_key(f), 1234);
}

TEST_F(BtCache, CleanNodesAreNotWrittenAndFlushWritesOnlyDirtyOnes) {
  create(2);
  // Creating nodes can leave them dirty; flushing first means only node 2's change is counted
  // below.
  flush();
  host::FaultDos fd(host::real_dos());
  host::set_dos(&fd);
  int f = 0;
  (void)btget(2, f, kBtIndexNode);
  bt_set(f, 9, 9, 0);
  btput(2);
  int before = fd.calls(host::DosCall::Write);
  flush();
  EXPECT_EQ(fd.calls(host::DosCall::Write), before + 1);
  flush();
  EXPECT_EQ(fd.calls(host::DosCall::Write), before + 1);
  // The fault layer is a local object, so it has to be uninstalled before it goes out of scope.
  host::set_dos(nullptr);
}

TEST_F(BtCache, AFailedFlushWriteSetsTheFlagAndTheNodeIsMarkedClean) {
  create(1);
  host::FaultDos fd(host::real_dos());
  host::set_dos(&fd);
  int f = 0;
  (void)btget(1, f, kBtIndexNode);
  btput(1);
  fd.fail(host::DosCall::Write, host::kErrWriteFault);
  int failed = 0;
  btflsh(failed);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(F3CTL.slot[1].dirty, 0);
  // The mark went despite the failed write, so this flush has nothing to write and sets the flag
  // back to 0. Only the first call reports the loss.
  btflsh(failed);
  EXPECT_EQ(failed, 0);
  host::set_dos(nullptr);
}

TEST_F(BtCache, AFailedWriteBackOfAVictimStopsTheLoadAndKeepsTheNode) {
  create(7);
  flush();
  reopen();
  int f = 0;
  for (int n = 1; n <= 6; ++n) {
    (void)btget(n, f, kBtIndexNode);
    btput(n);
  }
  host::FaultDos fd(host::real_dos());
  host::set_dos(&fd);
  fd.fail(host::DosCall::Write, host::kErrWriteFault);
  EXPECT_EQ(btget(7, f, kBtIndexNode), 0);
  EXPECT_EQ(core::DBSTAT, 2000);
  EXPECT_EQ(slot_of(7), 0);
  int dirty = 0;
  for (int s = 1; s <= 6; ++s) dirty += F3CTL.slot[s].dirty;
  EXPECT_EQ(dirty, 6) << "nothing was lost";
  host::set_dos(nullptr);
}

TEST_F(BtCache, AFailedReadLeavesNoImageBehind) {
  create(2);
  flush();
  reopen();
  host::FaultDos fd(host::real_dos());
  host::set_dos(&fd);
  fd.fail(host::DosCall::Read, host::kErrGeneralFailure);
  int f = 0;
  EXPECT_EQ(btget(2, f, kBtIndexNode), 0);
  EXPECT_EQ(core::DBSTAT, 2000);
  // Had the slot kept the number 2, the retry below would be a hit on an image that was never
  // read.
  EXPECT_EQ(slot_of(2), 0);
  core::DBSTAT = 0;
  EXPECT_NE(btget(2, f, kBtIndexNode), 0);
  EXPECT_EQ(core::DBSTAT, 0);
  host::set_dos(nullptr);
}

TEST_F(BtCache, NodeNumbersOutsideTheFileOrPast65535AreRefused) {
  create(2);
  int f = 0;
  struct Case {
    int32_t node;
    int32_t claimed_size;
  } cases[] = {{0, 1024}, {-3, 1024}, {4, 1024}, {65537, 70000 * 512}, {65536, 65535 * 512}};
  for (const Case& c : cases) {
    F3CTL.size = c.claimed_size;
    core::DBSTAT = 0;
    EXPECT_EQ(btget(c.node, f, kBtIndexNode), 0) << c.node;
    EXPECT_EQ(core::DBSTAT, 2000) << c.node;
  }
  F3CTL.size = 1024;
  core::DBSTAT = 0;
  // btget would create node 3 here; btread takes only nodes already in the file and leaves its
  // size alone.
  EXPECT_EQ(btread(3, f, kBtIndexNode), 0) << "the next new node is not read";
  EXPECT_EQ(core::DBSTAT, 2000);
  EXPECT_EQ(F3CTL.size, 1024);
}

}  // namespace
