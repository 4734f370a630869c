// The row store: appends and their bytes, reading a chain, deleted and moved
// rows, rewrites in place and by moving, indexes kept in step, lenrow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dbstat.h"
#include "host/dos/faultdos.h"
#include "row_fixture.h"
#include "storage/btree/btree.h"
#include "storage/rows/rowstore.h"

namespace {

using namespace storage;
using rowtest::kNotes;
using rowtest::kParts;
using rowtest::notes_row;
using rowtest::parts_row;
using rowtest::RowTest;

// Rows are appended with the fixture's add, which also files their index keys, and changed with
// delrow or putrow at the pool position that hold returns. Results are then checked from three
// sides: a walk of the chain, the bytes of T2.QDF and index lookups with btscn. The calls share
// DBSTAT, RELTAB, ROWWRK and the pool windows, so DBSTAT has to be checked before another storage
// call replaces it. Where a test reads the file itself, f2flsf comes first, because new rows may
// still be only in a window.
class RowStore : public RowTest {
 protected:
};

TEST_F(RowStore, AnEmptyTableEndsAtOnce) {
  int32_t a = 0;
  int pos = 7, words = 9;
  getrow(1, a, pos, words);
  EXPECT_EQ(core::DBSTAT, -1);
  EXPECT_EQ(words, 0);
  EXPECT_EQ(a, 0);
}

// Addresses count bytes from 1. A row takes 10 header bytes and 9 words of 2 bytes, 28 in all, so
// the rows lie at 1 and 29 and the file ends at 56. Row 1's next field holds 29 and row 2's
// previous field holds 1.
TEST_F(RowStore, AppendedRowsHaveTheLayoutOfTheRowFile) {
  add(kParts, parts_row(7, "BOLT", 1.5));
  add(kParts, parts_row(8, "NUT", 0.25));
  EXPECT_EQ(RELTAB.first_row[kParts], 1);
  EXPECT_EQ(RELTAB.last_row[kParts], 29);
  EXPECT_EQ(F2CTL.end, 56);
  ASSERT_EQ(f2flsf(0, 0), 1);
  std::string f = qdtest::read_file(dir_.file("T2.QDF"));
  ASSERT_EQ(f.size(), 56u);
  const uint8_t row1[10] = {29, 0, 0, 0, 0, 0, 0, 0, 18, 0};
  const uint8_t row2[10] = {0, 0, 0, 0, 1, 0, 0, 0, 18, 0};
  EXPECT_EQ(f.substr(0, 10), std::string(reinterpret_cast<const char*>(row1), 10));
  EXPECT_EQ(f.substr(10, 4), std::string("\x07\0\0\0", 4));
  EXPECT_EQ(f.substr(14, 6), "BOLT  ");
  EXPECT_EQ(f.substr(28, 10), std::string(reinterpret_cast<const char*>(row2), 10));
  EXPECT_EQ(f.substr(42, 6), "NUT   ");
}

// The 100 rows take 2,800 bytes, which fit in one window, so nothing has to be read back. The
// count includes reads made while add files the index keys.
TEST_F(RowStore, AppendsGrowTheWindowWithoutReadingTheFile) {
  host::FaultDos fd(host::real_dos());
  host::set_dos(&fd);
  for (int k = 0; k < 100; ++k) add(kParts, parts_row(k, "X", k));
  EXPECT_EQ(fd.calls(host::DosCall::Read), 0);
  // fd is a local object, so it must be unhooked before the test returns.
  host::set_dos(nullptr);
}

TEST_F(RowStore, AWalkReturnsEveryRowInOrderAndNamesItInTheCursor) {
  std::vector<int32_t> at;
  for (int k = 1; k <= 300; ++k) at.push_back(add(kParts, parts_row(k, "P", k * 0.5)));
  ASSERT_EQ(f2flsf(0, 1), 1);
  std::vector<Got> rows = walk_rows(kParts);
  EXPECT_EQ(core::DBSTAT, -1);
  ASSERT_EQ(rows.size(), 300u);
  for (int k = 0; k < 300; ++k) {
    EXPECT_EQ(rows[k].address, at[k]);
    EXPECT_EQ(rows[k].words, parts_row(k + 1, "P", (k + 1) * 0.5));
  }
}

TEST_F(RowStore, DeletedRowsAreSkippedAndADoubleDeleteCountsOnce) {
  int32_t a = add(kParts, parts_row(1, "A", 1));
  int32_t b = add(kParts, parts_row(2, "B", 2));
  int32_t c = add(kParts, parts_row(3, "C", 3));
  ROWWRK.current = b;
  int pos = hold(b);
  delrow(kParts, pos);
  EXPECT_EQ(RELTAB.row_count[kParts], 2);
  // The position still points at the same row, whose length is now negative; delrow has to notice
  // that or the count would drop to 1.
  delrow(kParts, pos);
  EXPECT_EQ(RELTAB.row_count[kParts], 2);
  std::vector<Got> rows = walk_rows(kParts);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].address, a);
  EXPECT_EQ(rows[1].address, c);
  // The index entry of the deleted row is vacant.
  EXPECT_EQ(btscn(key_of(1, parts_row(2, "B", 2)), 1), 0);
  EXPECT_EQ(bt_list(BTKEY.pos), -1);
  EXPECT_EQ(btscn(key_of(1, parts_row(3, "C", 3)), 1), c);
}

// A moved row (length 0, its data naming the copy) is not deleted again:
// the table keeps its count and the index still names the copy.
TEST_F(RowStore, DeletingAMovedRowChangesNothing) {
  std::vector<int16_t> w = parts_row(4, "MOVE", 4);
  int32_t a = add(kParts, w);
  add(kParts, parts_row(5, "STAY", 5));
  std::vector<int16_t> longer = w;
  longer.push_back(0);
  ASSERT_EQ(putrow(kParts, hold(a), longer.data(), static_cast<int>(longer.size())), 1);
  const int32_t copy = RELTAB.last_row[kParts];
  const int count = RELTAB.row_count[kParts];
  const int off = locrow(3, a, 0);
  ASSERT_EQ(core::DBSTAT, 0);
  ROWWRK.current = a;
  delrow(kParts, core::BUFTAB.entry[3].first + off + kRowHeaderBytes / 2);
  EXPECT_EQ(core::DBSTAT, 0);
  EXPECT_EQ(RELTAB.row_count[kParts], count);
  EXPECT_EQ(btscn(key_of(1, w), 1), copy);
}

TEST_F(RowStore, ATableWhoseRowsAreAllDeletedReadsAsEmpty) {
  std::vector<int32_t> at;
  for (int k = 0; k < 5; ++k) at.push_back(add(kParts, parts_row(k, "D", 0)));
  for (int32_t a : at) {
    ROWWRK.current = a;
    delrow(kParts, hold(a));
  }
  EXPECT_EQ(RELTAB.row_count[kParts], 0);
  ASSERT_EQ(f2flsf(0, 1), 1);
  EXPECT_TRUE(walk_rows(kParts).empty());
  EXPECT_EQ(core::DBSTAT, -1);
}

// The 17-character text makes a row of 4 + 9 = 13 words and "short" one of 4 + 3 = 7. putrow
// returns 0 for a rewrite in place, and the row still reads as 13 words, so only the first 7 are
// compared.
TEST_F(RowStore, FewerWordsRewriteInPlaceAndKeepTheOldLength) {
  int32_t a = add(kNotes, notes_row(1, "a long first text"));
  add(kNotes, notes_row(2, "second"));
  std::vector<int16_t> shorter = notes_row(1, "short");
  EXPECT_EQ(putrow(kNotes, hold(a), shorter.data(), static_cast<int>(shorter.size())), 0);
  std::vector<Got> rows = walk_rows(kNotes);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].address, a);
  EXPECT_EQ(rows[0].words.size(), notes_row(1, "a long first text").size());
  EXPECT_EQ(std::vector<int16_t>(rows[0].words.begin(), rows[0].words.begin() + shorter.size()), shorter);
}

TEST_F(RowStore, MoreWordsMoveTheRowToTheEndOfItsChain) {
  int32_t a = add(kNotes, notes_row(1, "one"));
  int32_t b = add(kNotes, notes_row(2, "two"));
  std::vector<int16_t> longer = notes_row(1, std::string(60, 'L'));
  EXPECT_EQ(putrow(kNotes, hold(a), longer.data(), static_cast<int>(longer.size())), 1);
  EXPECT_EQ(core::DBSTAT, 0);
  EXPECT_EQ(RELTAB.row_count[kNotes], 2);
  int32_t moved = RELTAB.last_row[kNotes];
  EXPECT_GT(moved, b);
  std::vector<Got> rows = walk_rows(kNotes);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].address, b);
  EXPECT_EQ(rows[1].address, moved);
  // 30 text words + 5 slack + 4 fixed words.
  EXPECT_EQ(rows[1].words.size(), 39u);
  EXPECT_EQ(std::vector<int16_t>(rows[1].words.begin(), rows[1].words.begin() + longer.size()), longer);
  // The old row: length 0, data naming the copy; the index follows.
  ASSERT_EQ(f2flsf(0, 0), 1);
  std::string f = qdtest::read_file(dir_.file("T2.QDF"));
  EXPECT_EQ(core::get16(reinterpret_cast<const uint8_t*>(f.data()) + a - 1 + 8), 0);
  EXPECT_EQ(core::get32(reinterpret_cast<const uint8_t*>(f.data()) + a - 1 + 10), moved);
  EXPECT_EQ(btscn(1, 4), moved);
}

TEST_F(RowStore, ARowInNoWindowIsAFailureNotASuccess) {
  std::vector<int16_t> w = parts_row(1, "Z", 0);
  EXPECT_EQ(putrow(kParts, 20000, w.data(), 9), -1);
  EXPECT_EQ(core::DBSTAT, 2000);
}

TEST_F(RowStore, AnIndexToBeBuiltIsLeftAlone) {
  int32_t a = add(kParts, parts_row(5, "E", 0));
  ATTTAB.root[1] = -1;
  int32_t size = F3CTL.size;
  ROWWRK.current = a;
  delrow(kParts, hold(a));
  EXPECT_EQ(core::DBSTAT, 0);
  EXPECT_EQ(F3CTL.size, size);
  ATTTAB.root[1] = 1;
  EXPECT_EQ(btscn(key_of(1, parts_row(5, "E", 0)), 1), a) << "the INTEGER index was not touched";
  EXPECT_EQ(btscn(key_of(2, parts_row(5, "E", 0)), 2), 0) << "the TEXT index lost the row";
}

TEST_F(RowStore, PastTheEndOfTheFileTheNextCallReportsTheEnd) {
  add(kParts, parts_row(1, "A", 0));
  int32_t a = 999;
  int pos = 5, words = 6;
  getrow(1, a, pos, words);
  EXPECT_EQ(core::DBSTAT, 0);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(words, 6);
  getrow(1, a, pos, words);
  EXPECT_EQ(core::DBSTAT, -1);
}

// Two characters make a word: 80 give 40 words plus 5 of slack, and 200 give 100 plus 10. Texts of
// 0 or 1 character still get 2 words, and 8,000 characters are cut to the 2,048-word limit. A
// table of fixed rows answers from the catalog, so the row pointer may be null.
TEST_F(RowStore, LenrowReservesTextsWithSlack) {
  struct Case {
    int text_chars, slack, want;
  } cases[] = {
      {80, 1, 4 + 45}, {200, 1, 4 + 110}, {80, 0, 4 + 40}, {1, 0, 4 + 2}, {0, 1, 4 + 2 + 5}, {8000, 1, 2048},
  };
  for (const Case& c : cases) {
    std::vector<int16_t> row(2048, 0);
    row[2] = 5;
    row[3] = static_cast<int16_t>(c.text_chars);
    EXPECT_EQ(lenrow(kNotes, row.data(), c.slack), c.want) << c.text_chars;
  }
  EXPECT_EQ(lenrow(kParts, nullptr, 1), 9);
}

// Deleting a row (keydel) and moving it (putrow) update each index of its
// table in turn, and each update clears DBSTAT first: a failure on the
// first index must stand although the second one's update then succeeds
// (and the second one is still updated).
// The index file's k-th read fails (the cache starts cold, so each
// update reads its index's node).
TEST_F(RowStore, AFailedIndexUpdateOfARowStandsWhenTheNextOneSucceeds) {
  struct Case {
    const char* what;
    bool move;  // putrow with a longer row, else delrow
    int k;      // the index whose read fails
  } cases[] = {
      {"delete, first index read fails", false, 0},
      {"delete, second index read fails", false, 1},
      {"move, first index read fails", true, 0},
      {"move, second index read fails", true, 1},
  };
  int id = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ++id;
    std::vector<int16_t> w = parts_row(id, ("ROW" + std::to_string(id)).c_str(), 1.0);
    int32_t a = add(kParts, w);
    flush();
    host::FaultDos faults(host::real_dos());
    host::set_dos(&faults);  // before the index file is opened: its name is known
    reopen();
    const int pos = hold(a);
    faults.fail(host::DosCall::Read, host::kErrReadFault, c.k, 1, "T3.QDF");
    ROWWRK.current = a;
    if (c.move) {
      std::vector<int16_t> longer = w;
      longer.push_back(0);
      EXPECT_EQ(putrow(kParts, pos, longer.data(), static_cast<int>(longer.size())), 1);
    } else {
      delrow(kParts, pos);
    }
    const int status = core::DBSTAT;
    const int32_t fresh = RELTAB.last_row[kParts];
    host::set_dos(nullptr);
    EXPECT_EQ(status, core::kDbFileFailed);
    // The other index was still brought up to date.
    const int other = c.k == 0 ? 2 : 1;
    EXPECT_EQ(btscn(key_of(other, w), other), c.move ? fresh : 0);
    core::DBSTAT = 0;
  }
}

}  // namespace
