// The row file read and changed from bytes laid out by hand: a chain of
// live, deleted and moved rows is walked row by row, and a delete, a move
// and an append leave exactly the bytes expected.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dbstat.h"
#include "core/pool.h"
#include "host/dos/dos.h"
#include "row_fixture.h"
#include "storage/files/fctl.h"
#include "storage/rows/rowstore.h"
#include "support/bytes.h"
#include "storage/rows/rowfile.h"

namespace {

using namespace storage;
using rowtest::kParts;
using rowtest::RowTest;

// One row: header (next, previous, length) and its data words.
struct HandRow {
  int32_t address, next, prev;
  int length;
  std::vector<int> words;
};

// A chain of PARTS: A live, B deleted, C moved to E, D live, E live (the
// copy); 72 bytes in all.
const std::vector<HandRow> kChain = {
    {1, 15, 0, 4, {7, 8}},       // bytes 0..13
    {15, 29, 1, -4, {9, 9}},     // bytes 14..27
    {29, 43, 15, 0, {57, 0}},    // bytes 28..41: data bytes 0..3 = 57, the copy
    {43, 57, 29, 4, {5, 6}},     // bytes 42..55
    {57, 0, 43, 6, {1, 2, 3}},   // bytes 56..71
};

std::string image(const std::vector<HandRow>& rows) {
  std::string b;
  for (const HandRow& r : rows) {
    size_t at = static_cast<size_t>(r.address - 1);
    qdtest::put32(b, at, r.next);
    qdtest::put32(b, at + 4, r.prev);
    qdtest::put16(b, at + 8, r.length);
    for (size_t i = 0; i < r.words.size(); ++i) qdtest::put16(b, at + 10 + 2 * i, r.words[i]);
  }
  return b;
}

class RowFileBytes : public RowTest {
 protected:
  void SetUp() override {
    RowTest::SetUp();
    // Nothing indexed: only the row file's bytes are looked at.
    for (int c = 1; c <= 3; ++c) ATTTAB.root[c] = 0;
    load(image(kChain));
    RELTAB.first_row[kParts] = 1;
    RELTAB.last_row[kParts] = 57;
    RELTAB.row_count[kParts] = 3;
  }
  void load(const std::string& bytes) {
    (void)core::dclose(F2CTL.handle);
    qdtest::write_file(dir_.file("T2.QDF"), bytes);
    int h = core::dopen("C:\\T2.QDF", core::kDbMode);
    ASSERT_GE(h, 0);
    F2CTL.handle = static_cast<int16_t>(h);
    F2CTL.end = static_cast<int32_t>(bytes.size());
  }
};

TEST_F(RowFileBytes, AWalkReturnsTheLiveRowsWithTheirWordsAndSkipsTheOthers) {
  ASSERT_EQ(image(kChain).size(), 72u);
  std::vector<Got> rows = walk_rows(kParts);
  EXPECT_EQ(core::DBSTAT, -1);
  ASSERT_EQ(rows.size(), 3u);
  const int32_t address[] = {1, 43, 57};
  const std::vector<std::vector<int16_t>> words = {{7, 8}, {5, 6}, {1, 2, 3}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(rows[i].address, address[i]) << i;
    EXPECT_EQ(rows[i].words, words[i]) << i;
  }
  // Reading one row hands back the next row's address, skipped rows too.
  int32_t a = 1;
  int pos = 0, n = 0;
  getrow(2, a, pos, n);
  EXPECT_EQ(a, 15);
  getrow(2, a, pos, n);
  EXPECT_EQ(a, 57);
  EXPECT_EQ(core::POOL[pos], 5);
}

TEST_F(RowFileBytes, DeleteMoveAndAppendChangeOnlyTheirOwnBytes) {
  delrow(kParts, hold(1));
  ASSERT_EQ(core::DBSTAT, 0);
  EXPECT_EQ(RELTAB.row_count[kParts], 2);
  // Row D holds 4 bytes: 3 words move it to a copy of PARTS' 9 words.
  const int16_t wider[3] = {6, 7, 8};
  EXPECT_EQ(putrow(kParts, hold(43), wider, 3), 1);
  ASSERT_EQ(core::DBSTAT, 0);
  EXPECT_EQ(RELTAB.last_row[kParts], 73);
  EXPECT_EQ(F2CTL.end, 100);
  ASSERT_EQ(f2flsf(0, 0), 1);

  std::string want = image(kChain);
  qdtest::put16(want, 8, -4);        // A: deleted, the length negated
  qdtest::put16(want, 42 + 8, 0);    // D: moved ...
  qdtest::put32(want, 42 + 10, 73);  // ... to the copy at 73
  qdtest::put32(want, 56, 73);       // E: the copy follows it
  std::string copy = image({{73, 0, 57, 18, {6, 7, 8, 0, 0, 0, 0, 0, 0}}});
  want += copy.substr(72);
  ASSERT_EQ(want.size(), 100u);
  host::flush_files();  // what the host holds back for the open file
  EXPECT_EQ(qdtest::read_file(dir_.file("T2.QDF")), want);
}

}  // namespace
