// Removing an expression from the in-memory store: the later entries move
// down with their offsets, handles out of range do nothing, and the highest
// handle is given out again.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/le.h"
#include "expr/store/expwrk.h"
#include "expr_env.h"

namespace {

using namespace expr;

class ExpRel : public exprtest::ExprTest {
 protected:
  // A stored expression of `refs` references to A, named `name`.
  static int put(const char* name, int refs) {
    expclr();
    ExpWrk& w = EXPWRK;
    std::memcpy(w.name, name, 8);
    w.type = 1;
    w.tok[0] = {1, kTokColumn, 0};
    w.ntok = 1;
    w.nref = static_cast<int16_t>(refs);
    for (int i = 0; i < refs; ++i) w.ref[i] = {{'A', ' ', ' ', ' ', ' ', ' ', ' ', ' '}, 1, 1, 2};
    w.pool[0] = 0;
    w.npool = 1;
    int h = 0, st = 9;
    expsto(h, st);
    EXPECT_EQ(st, 0);
    return h;
  }
  static std::string name_of(int h) {
    int st = 0;
    expclr();
    expfet(h, st);
    return st == 0 ? std::string(EXPWRK.name, 8) : "?";
  }
};

TEST_F(ExpRel, LaterEntriesMoveDownOverTheRemovedOne) {
  int st = 0;
  expopn(2048, st);
  ASSERT_EQ(put("ONE     ", 1), 1);
  ASSERT_EQ(put("TWO     ", 3), 2);
  ASSERT_EQ(put("THREE   ", 2), 3);
  const int size_two = EXPCTL.off[2] - EXPCTL.off[1];
  const int end = EXPCTL.off[3];
  EXPWRK.handle = 3;
  exprel(2);
  EXPECT_EQ(EXPCTL.count, 2);
  EXPECT_EQ(EXPWRK.handle, 0);
  EXPECT_EQ(EXPCTL.off[2], end - size_two);
  EXPECT_EQ(EXPCTL.off[3], 0);
  EXPECT_EQ(name_of(1), "ONE     ");
  EXPECT_EQ(name_of(2), "THREE   ");
  EXPECT_EQ(EXPWRK.nref, 2);
}

TEST_F(ExpRel, HandlesOutOfRangeDoNothing) {
  int st = 0;
  expopn(2048, st);
  put("ONE     ", 1);
  for (int h : {0, 2, -1}) {
    exprel(h);
    EXPECT_EQ(EXPCTL.count, 1) << h;
  }
}

TEST_F(ExpRel, RemovingTheHighestGivesItsHandleAgain) {
  int st = 0;
  expopn(2048, st);
  put("ONE     ", 1);
  put("TWO     ", 1);
  exprel(2);
  EXPECT_EQ(put("NEW     ", 2), 2);
  EXPECT_EQ(name_of(2), "NEW     ");
  exprel(1);
  exprel(1);
  EXPECT_EQ(EXPCTL.count, 0);
  EXPECT_EQ(EXPCTL.off[0], 0);
  EXPECT_EQ(put("AGAIN   ", 1), 1);
}

}  // namespace
