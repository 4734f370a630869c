// The in-memory expression store: obtaining and growing its block, storing
// and loading expressions, the 40-entry limit, writing references back and
// releasing everything.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/dbstat.h"
#include "core/le.h"
#include "core/pool.h"
#include "expr/store/expwrk.h"
#include "expr_env.h"

namespace {

using namespace expr;

// Exercises the expression store through two globals: EXPWRK, the work area holding one
// expression, and EXPCTL, which describes the pool block with the stored ones. build fills EXPWRK,
// expsto puts it into the block under a handle, and expfet brings an entry back. Storing leaves
// its handle in EXPWRK and a fetch of that same handle does not reload, so a test that must see
// the block's contents first calls expclr or loads another handle.
class ExpStore : public exprtest::ExprTest {
 protected:
  // A small expression: 'A' * 2 + X with a name, one slot per constant.
  static void build(const char* name, int refs = 1) {
    expclr();
    ExpWrk& w = EXPWRK;
    std::memcpy(w.name, name, 8);
    w.type = 2;
    // The tokens are in postfix order: operand, operand, then '*' with its operand count of 2 in
    // aux. Token values count from 1, so value 2 in the second token means slot[1], which is set
    // to 2.0 below.
    w.tok[0] = {1, kTokColumn, 0};
    w.tok[1] = {2, 1, 0};
    w.tok[2] = {'*', kTokOperator, 2};
    w.ntok = 3;
    w.nslot = 2;
    core::putf64(w.slot[1], 2.0);
    w.nref = static_cast<int16_t>(refs);
    for (int i = 0; i < refs; ++i) {
      std::memcpy(w.ref[i].name, "A       ", 8);
      w.ref[i] = {{'A', ' ', ' ', ' ', ' ', ' ', ' ', ' '}, 1, static_cast<int16_t>(3 + i), 2};
    }
    w.pool[0] = 1;  // "'"
    w.pool[1] = '\'';
    w.pool[2] = 1;
    w.npool = 3;
  }
  // The status starts at 9 so that a store which never sets it fails. A failed ASSERT here leaves
  // only this helper; the calling test goes on.
  static void store(int& handle) {
    int st = 9;
    expsto(handle, st);
    ASSERT_EQ(st, 0);
  }
};

TEST_F(ExpStore, OpenObtainsTheBlockAndGrowsIt) {
  int st = 9;
  expopn(100, st);
  ASSERT_EQ(st, 0);
  ASSERT_NE(EXPCTL.block, 0);
  EXPECT_EQ(EXPCTL.size, 100);
  // Sizes are requested in words of two bytes, so 100 words make 200 bytes.
  EXPECT_EQ(core::blkbytes(EXPCTL.block), 200);
  build("COL1    ");
  int h = 0;
  store(h);
  expopn(6000, st);  // grows; what is stored stays
  ASSERT_EQ(st, 0);
  EXPECT_EQ(core::blkbytes(EXPCTL.block), 12000);
  expopn(50, st);  // never shrinks
  EXPECT_EQ(EXPCTL.size, 6000);
  // Without this the work area would still hold handle h, and the fetch would pass without reading
  // the grown block.
  expclr();
  expfet(h, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(std::string(EXPWRK.name, 8), "COL1    ");
}

TEST_F(ExpStore, OpenRefusesWhatThePoolCannotGive) {
  int st = 0;
  expopn(32767, st);
  expopn(0, st);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(message(), 2136);
}

TEST_F(ExpStore, StoreAndFetchGiveBackEveryPart) {
  int st = 0;
  expopn(200, st);
  build("FIRST   ");
  int h1 = 0, h2 = 0;
  store(h1);
  EXPECT_EQ(h1, 1);
  EXPECT_EQ(EXPWRK.handle, 1);
  build("SECOND  ", 3);
  EXPWRK.type = 6;
  store(h2);
  EXPECT_EQ(h2, 2);
  // Entry sizes are 3t + 4s + 7r + p + 9 words.
  EXPECT_EQ(EXPCTL.off[1], 9 + 8 + 7 + 3 + 9);
  // The second entry has 3 tokens, 2 slots, 3 references and 3 pool words: 9 + 8 + 21 + 3 + 9 =
  // 50. The first took 36, so this offset is 86.
  EXPECT_EQ(EXPCTL.off[2], EXPCTL.off[1] + 9 + 8 + 21 + 3 + 9);
  expfet(h1, st);
  ASSERT_EQ(st, 0);
  const ExpWrk& w = EXPWRK;
  EXPECT_EQ(std::string(w.name, 8), "FIRST   ");
  EXPECT_EQ(w.type, 2);
  ASSERT_EQ(w.ntok, 3);
  EXPECT_EQ(w.tok[2].value, '*');
  EXPECT_EQ(w.tok[2].code, kTokOperator);
  EXPECT_EQ(w.tok[2].aux, 2);
  EXPECT_EQ(w.nslot, 2);
  EXPECT_EQ(core::getf64(w.slot[1]), 2.0);
  ASSERT_EQ(w.nref, 1);
  EXPECT_EQ(w.ref[0].position, 3);
  EXPECT_EQ(w.npool, 3);
  EXPECT_EQ(w.pool[1], '\'');
  EXPECT_EQ(w.handle, 1);
  expfet(h2, st);
  EXPECT_EQ(EXPWRK.type, 6);
  ASSERT_EQ(EXPWRK.nref, 3);
  EXPECT_EQ(EXPWRK.ref[2].position, 5);
}

TEST_F(ExpStore, StoreWithoutOpenTakesABlock) {
  build("X       ");
  int h = 0;
  store(h);
  EXPECT_EQ(h, 1);
  EXPECT_NE(EXPCTL.block, 0);
}

TEST_F(ExpStore, EmptyTokenListStoresNothing) {
  expclr();
  // Both start at 7 to show that the call itself sets them to 0.
  int h = 7, st = 7;
  expsto(h, st);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(EXPCTL.count, 0);
  EXPECT_EQ(message(), 0);
}

TEST_F(ExpStore, FortyExpressionsFitTheFortyFirstIsRefused) {
  int st = 0;
  // Each entry built here takes 36 words, so even the first store has to grow the block, and all
  // forty need 1440 words.
  expopn(20, st);  // grows as expressions arrive
  for (int i = 1; i <= 40; ++i) {
    build("C       ");
    int h = 0;
    store(h);
    ASSERT_EQ(h, i);
  }
  EXPECT_EQ(message(), 0);
  build("C       ");
  int h = 5;
  expsto(h, st);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(message(), 2138);
  EXPECT_EQ(EXPCTL.count, 40);
}

TEST_F(ExpStore, GrowthFailureIsRefusedWith2138) {
  int st = 0;
  expopn(20, st);
  // Take the rest of the pool so the store cannot grow.
  int filler = 0;
  core::nxtblk(filler, 1, 1);
  // The entry needs 36 words and the block has 20, so with the pool used up the store must fail.
  // The DBSTAT check confirms that the filler really got its space.
  core::blkchg(filler, core::BUFTAB.capacity - core::BUFTAB.top + 1, 1);
  ASSERT_EQ(core::DBSTAT, 0);
  build("C       ");
  int h = 0;
  expsto(h, st);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(message(), 2138);
  EXPECT_EQ(EXPCTL.count, 0);
}

TEST_F(ExpStore, FetchRefusesUnknownHandlesAndSkipsTheLoadedOne) {
  int st = 0;
  build("A       ");
  int h = 0;
  store(h);
  expfet(2, st);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(message(), 2144);
  expfet(0, st);
  EXPECT_EQ(message(), 2144);
  expfet(1, st);
  ASSERT_EQ(st, 0);
  // The 99 exists only in the work area, so it tells a skipped fetch from a real reload, which
  // gives the stored 2.
  EXPWRK.type = 99;  // still handle 1: a fetch of it does not reload
  expfet(1, st);
  EXPECT_EQ(EXPWRK.type, 99);
  expclr();  // a cleared work area holds no handle
  expfet(1, st);
  EXPECT_EQ(EXPWRK.type, 2);
}

TEST_F(ExpStore, WritingReferencesBackNeedsThatHandleLoaded) {
  int st = 0;
  build("A       ");
  int h1 = 0, h2 = 0;
  store(h1);
  build("B       ");
  store(h2);
  expfet(h1, st);
  std::memcpy(EXPWRK.ref[0].name, "RENAMED ", 8);
  EXPWRK.ref[0].position = 40;
  EXPWRK.tok[0].code = 0;  // only the references are written back
  expbck(h1, st);
  ASSERT_EQ(st, 0);
  expbck(h2, st);  // EXPWRK holds handle 1, not 2
  EXPECT_EQ(st, -1);
  EXPECT_EQ(message(), 2144);
  // Clearing also makes the later fetch of h1 read the block, so the values checked there are the
  // ones written back.
  expclr();
  expbck(h1, st);  // nothing loaded
  EXPECT_EQ(st, -1);
  expfet(h1, st);
  EXPECT_EQ(std::string(EXPWRK.ref[0].name, 8), "RENAMED ");
  EXPECT_EQ(EXPWRK.ref[0].position, 40);
  EXPECT_EQ(EXPWRK.tok[0].code, kTokColumn);
  expfet(h2, st);
  EXPECT_EQ(std::string(EXPWRK.ref[0].name, 8), "A       ");
}

TEST_F(ExpStore, CloseReleasesTheBlockAndClearsTheWorkArea) {
  int st = 0;
  expopn(100, st);
  build("A       ");
  int h = 0;
  store(h);
  // Saved first because expclo sets EXPCTL.block to 0.
  const int block = EXPCTL.block;
  expclo();
  EXPECT_EQ(core::blkbytes(block), 0);
  EXPECT_EQ(EXPCTL.count, 0);
  EXPECT_EQ(EXPCTL.block, 0);
  EXPECT_EQ(EXPWRK.ntok, 0);
  EXPECT_EQ(EXPWRK.nref, 0);
  EXPECT_EQ(EXPWRK.handle, 0);
  EXPECT_EQ(std::string(EXPWRK.name, 8), "        ");
  expfet(1, st);
  EXPECT_EQ(st, -1);
  expclo();  // twice is harmless
}

TEST_F(ExpStore, AfterThePoolWasEmptiedOpenTakesAFreshBlock) {
  int st = 0;
  expopn(100, st);
  build("A       ");
  int h = 0;
  store(h);
  // EXPCTL still describes the released block at this point, so expopn has to notice that and
  // start with no entries.
  core::reset_pool();  // every block released, as an abort does
  core::bfinit();
  expopn(100, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(EXPCTL.count, 0);
  EXPECT_EQ(core::blkbytes(EXPCTL.block), 200);
  expfet(1, st);
  EXPECT_EQ(st, -1);
}

}  // namespace
