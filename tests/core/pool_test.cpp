// The buffer pool: obtaining the memory, defining, resizing and releasing
// blocks with compaction, finding blocks and the next work block.
#include <gtest/gtest.h>

#include <cstring>

#include "core/dbstat.h"
#include "core/pool.h"
#include "core/pool_memory.h"
#include "host/testing.h"
#include "host/terminal/keyboard.h"
#include "host/session.h"
#include "shell/define.h"
#include "shell/reset.h"
#include "support/qdrun.h"
#include "ui/messages/message.h"
#include "ui/screen/screen.h"

namespace {

// Exercises the block table of the buffer pool, whose positions count 16-bit words from 1. SetUp
// ends with bfinit, so each test starts with an empty table and the full capacity. Blocks lie
// packed in the order they were defined, and defining, resizing or releasing one can shift those
// behind it. The tests therefore fill blocks with a running pattern, change a neighbour, then look
// the position up again and check the pattern. Results are read from the shared BUFTAB and from
// DBSTAT: 1002 for a bad block number, 1001 for a size that is refused.
class Pool : public ::testing::Test {
 protected:
  void SetUp() override {
    shell::reset_all();
    host::start_for_tests(dir_.path());
    core::bfinit();
  }
  // Fills a block's words with base, base+1, ...
  void fill(int block, int16_t base) {
    int16_t* p = core::POOL + core::blkloc(block);
    int words = core::blkbytes(block) / 2;
    for (int i = 0; i < words; ++i) p[i] = static_cast<int16_t>(base + i);
  }
  bool holds(int block, int16_t base) {
    int16_t* p = core::POOL + core::blkloc(block);
    int words = core::blkbytes(block) / 2;
    for (int i = 0; i < words; ++i)
      if (p[i] != static_cast<int16_t>(base + i)) return false;
    return true;
  }
  qdtest::TempDir dir_;
};

TEST_F(Pool, InitGivesTheLargestRequestAndAnEmptyTable) {
  // 32,752 words are 65,504 bytes, the largest amount pool_request gives.
  EXPECT_EQ(core::BUFTAB.capacity, 32752);
  EXPECT_EQ(core::BUFTAB.top, 1);
  EXPECT_EQ(core::BUFTAB.highest, 0);
  EXPECT_EQ(core::BUFTAB.peak, 0);
  for (int k = 1; k <= core::kPoolBlocks; ++k) EXPECT_EQ(core::BUFTAB.entry[k].first, 0) << k;
}

TEST_F(Pool, RequestsShrinkBy256WhileAbove8192Bytes) {
  // The sizes tried are 65,504 less multiples of 256. 65,503 just misses the first and gets
  // 65,248; 8,415 misses 8,416, and as the next step, 8,160, is not above 8,192, the answer is 0.
  struct Case {
    int32_t largest;
    int got;
  } cases[] = {
      {600000, 65504}, {65504, 65504}, {65503, 65248}, {33000, 32992},
      {32991, 32736},  {8416, 8416},   {8415, 0},      {0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(core::pool_request(c.largest), c.got) << c.largest;
}

TEST_F(Pool, ShortMemoryShowsTheShortfallAndEndsTheProgram) {
  int st = -1;
  ui::msgprg_load(st, 0);  // the messages come from the system files
  ASSERT_EQ(st, 0);
  // Queued beforehand because the message waits for a key inside bfinit_from, which leaves by
  // exception and does not return here.
  const unsigned char key = 13;
  host::kb_push(&key, 1);
  // 32,991 bytes give 32,736 bytes of pool: 32 bytes short of 16,384 words.
  try {
    core::bfinit_from(32991);
    FAIL() << "bfinit must end the program";
  } catch (const core::ProgramExit& e) {
    EXPECT_NE(e.code, 0);
  }
  EXPECT_EQ(ui::SCRTXT.msg_used, 1);
}

TEST_F(Pool, GrowingABlockMovesTheBlocksAfterIt) {
  core::blkdef(3, 2053, 1);
  core::blkdef(4, 10, 2);
  ASSERT_EQ(core::DBSTAT, 0);
  EXPECT_EQ(core::blkloc(3), 1);
  EXPECT_EQ(core::blkloc(4), 2054);
  fill(4, 500);
  // Growing by 47 words moves block 4 from 2054 to 2101; its 20 words then end at 2120, so top,
  // the first free word, is 2121.
  core::blkchg(3, 2100, 1);
  EXPECT_EQ(core::DBSTAT, 0);
  EXPECT_EQ(core::blkloc(4), 2101);
  EXPECT_TRUE(holds(4, 500));
  EXPECT_EQ(core::BUFTAB.top, 2121);
  EXPECT_EQ(core::BUFTAB.peak, 2121);
  EXPECT_EQ(core::BUFTAB.highest, 4);
}

TEST_F(Pool, ResizeKeepsTheBlocksOwnContents) {
  core::blkdef(7, 4, 3);
  fill(7, 40);
  core::blkdef(8, 5, 1);
  // Grows block 7 from 12 to 18 words, pushing block 8 up. Only the first 12 words are checked,
  // since the added six have no promised contents.
  core::blkchg(7, 6, 3);
  int16_t* p = core::POOL + core::blkloc(7);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(p[i], 40 + i);
  EXPECT_EQ(core::blkbytes(7), 36);
}

TEST_F(Pool, ReleasingAMiddleBlockMovesTheLaterOnesDown) {
  core::blkdef(1, 100, 1);
  core::blkdef(2, 50, 2);
  core::blkdef(3, 30, 1);
  fill(1, 1);
  fill(3, 300);
  // Block 3 sat at 201 behind 100 + 100 words; dropping the middle 100 puts it at 101 and top at
  // 131.
  core::blkclr(2);
  EXPECT_EQ(core::blkloc(3), 101);
  EXPECT_TRUE(holds(3, 300));
  EXPECT_TRUE(holds(1, 1));
  EXPECT_EQ(core::BUFTAB.top, 131);
  EXPECT_EQ(core::BUFTAB.peak, 231);  // the peak remembers the largest top
  (void)core::blkloc(2);
  EXPECT_EQ(core::DBSTAT, 1002);
}

TEST_F(Pool, RedefiningABlockReleasesItFirst) {
  core::blkdef(5, 10, 1);
  core::blkdef(6, 10, 1);
  fill(6, 60);
  // The release lets block 6 slide to word 1, and the new block 5 goes behind it at 11: order in
  // the pool follows definition, not block number.
  core::blkdef(5, 20, 1);
  EXPECT_EQ(core::blkloc(6), 1);
  EXPECT_TRUE(holds(6, 60));
  EXPECT_EQ(core::blkloc(5), 11);
}

TEST_F(Pool, BadBlockNumbersSet1002) {
  // 41, 0 and -1 lie outside the numbers 1 to 40; 12 is a valid number that is not defined. The 0
  // returned cannot be mistaken for a position, since those start at 1.
  for (int b : {41, 0, -1, 12}) {
    core::DBSTAT = 0;
    EXPECT_EQ(core::blkloc(b), 0) << b;
    EXPECT_EQ(core::DBSTAT, 1002) << b;
  }
  EXPECT_EQ(core::blkptr(41), nullptr);
  EXPECT_EQ(core::blkbytes(41), 0);
  core::blkclr(0);  // ignored
  core::blkclr(9);  // undefined: ignored
  EXPECT_EQ(core::BUFTAB.top, 1);
}

TEST_F(Pool, NextBlockIsNeverARowFileWindow) {
  int b = -1;
  // The search starts at 7 and takes the lowest undefined number, so it later steps over the
  // hand-defined 9. With 7 to 40 in use it gives 0 and DBSTAT 1, although 1 to 6 are still free.
  core::nxtblk(b, 1, 1);
  EXPECT_EQ(b, 7);
  EXPECT_EQ(core::DBSTAT, 0);
  core::blkdef(9, 1, 1);
  core::nxtblk(b, 1, 1);
  EXPECT_EQ(b, 8);
  core::nxtblk(b, 1, 1);
  EXPECT_EQ(b, 10);
  for (int k = 11; k <= 40; ++k) core::blkdef(k, 1, 1);
  core::nxtblk(b, 1, 1);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(core::DBSTAT, 1);
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(core::BUFTAB.entry[k].first, 0);
}

TEST_F(Pool, NextBlockThatDoesNotFitIsNotHandedOut) {
  core::blkdef(1, 32000, 1);
  int b = -1;
  // Block numbers are free but only 751 words are, so DBSTAT is 1001 and not the 1 of a used-up
  // table; block 7 stays undefined.
  core::nxtblk(b, 2000, 1);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(core::DBSTAT, 1001);
  EXPECT_EQ(core::BUFTAB.entry[7].first, 0);
}

TEST_F(Pool, FullPoolKeepsTheOldDefinition) {
  core::blkdef(1, 30000, 1);
  core::blkdef(2, 2000, 1);
  ASSERT_EQ(core::BUFTAB.top, 32001);
  fill(2, 7);
  core::blkchg(2, 3000, 1);  // 1,000 more words; 751 are left
  EXPECT_EQ(core::DBSTAT, 1001);
  EXPECT_EQ(core::BUFTAB.entry[2].items, 2000);
  EXPECT_TRUE(holds(2, 7));
  EXPECT_EQ(core::BUFTAB.top, 32001);

  core::blkdef(3, 752, 1);
  EXPECT_EQ(core::DBSTAT, 1001);
  EXPECT_EQ(core::BUFTAB.entry[3].first, 0);
  // 32,001 + 751 = 32,752: top may equal the capacity but not pass it, which is why 752 was
  // refused.
  core::blkdef(3, 751, 1);  // fills the pool exactly
  EXPECT_EQ(core::DBSTAT, 0);
  EXPECT_EQ(core::BUFTAB.top, core::BUFTAB.capacity);
}

TEST_F(Pool, RedefinitionThatDoesNotFitLeavesTheBlockUndefined) {
  core::blkdef(1, 100, 1);
  core::blkdef(2, 32000, 1);
  // Unlike blkchg, blkdef releases the old block before it tests the size. A refusal therefore
  // loses block 1 and has already moved block 2 down to word 1.
  core::blkdef(1, 2000, 1);
  EXPECT_EQ(core::DBSTAT, 1001);
  EXPECT_EQ(core::BUFTAB.entry[1].first, 0);
  EXPECT_EQ(core::blkloc(2), 1);
}

TEST_F(Pool, AnEmptyBlockDoesNotCaptureTheNextOne) {
  core::blkdef(7, 0, 1);
  core::blkdef(8, 5, 1);
  fill(8, 80);
  // The empty block 7 and block 8 both start at word 1, so position alone cannot tell which comes
  // later; block 8 must still move up by 3 words.
  core::blkchg(7, 3, 1);
  EXPECT_EQ(core::blkloc(7), 1);
  EXPECT_EQ(core::blkloc(8), 4);
  EXPECT_TRUE(holds(8, 80));
}

TEST_F(Pool, NegativeSizesAreRefused) {
  core::blkdef(7, -5, 2);
  EXPECT_EQ(core::DBSTAT, 1001);
  EXPECT_EQ(core::BUFTAB.entry[7].first, 0);
  core::blkdef(7, 5, 2);
  // A refused resize leaves the old 5 * 2 words, 20 bytes, in force.
  core::blkchg(7, 5, -2);
  EXPECT_EQ(core::DBSTAT, 1001);
  EXPECT_EQ(core::blkbytes(7), 20);
}

TEST_F(Pool, ResetEmptiesTheTableButKeepsTheMemory) {
  core::blkdef(7, 10, 1);
  // Capacity survives, so blocks can be defined again without another bfinit.
  core::reset_pool();
  EXPECT_EQ(core::BUFTAB.entry[7].first, 0);
  EXPECT_EQ(core::BUFTAB.top, 1);
  EXPECT_EQ(core::BUFTAB.capacity, 32752);
  core::blkdef(7, 10, 1);
  EXPECT_NE(core::blkptr(7), nullptr);
}

}  // namespace
