// Row-store edges: a moved row keeps its place and links in the chain, a
// deleted row's negated length reaches the file and its key's list keeps
// the other rows, a move follows every index of the table, and rows too
// short for the moved mark (only a damaged file has them) move without
// harming the rows after them or reading past the caller's data; an index
// still to be built is left alone by a move; appends leave the catalog to
// the caller.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dbstat.h"
#include "core/le.h"
#include "row_fixture.h"
#include "storage/rows/rowstore.h"
#include "storage/btree/btindex.h"
#include "storage/files/fctl.h"

namespace {

using namespace storage;
using rowtest::kNotes;
using rowtest::kParts;
using rowtest::notes_row;
using rowtest::parts_row;

class RowEdges : public rowtest::RowTest {
 protected:
  // The header of the row at `address` in the row file: next, previous,
  // length, and the first data word pair.
  struct Header {
    int32_t next, prev;
    int len;
    int32_t data;
  };
  Header header(int32_t address) {
    EXPECT_EQ(f2flsf(0, 0), 1);
    std::string f = qdtest::read_file(dir_.file("T2.QDF"));
    f.resize(f.size() + 16, '\0');
    const uint8_t* p = reinterpret_cast<const uint8_t*>(f.data()) + address - 1;
    return Header{core::get32(p), core::get32(p + 4), core::get16(p + 8), core::get32(p + 10)};
  }
};

TEST_F(RowEdges, AMovedRowKeepsItsLinksAndTheCopyIsLinkedLast) {
  int32_t a = add(kNotes, notes_row(1, "one"));
  int32_t b = add(kNotes, notes_row(2, "two"));
  std::vector<int16_t> longer = notes_row(1, std::string(30, 'L'));
  ASSERT_EQ(putrow(kNotes, hold(b), longer.data(), static_cast<int>(longer.size())), 1);
  int32_t moved = RELTAB.last_row[kNotes];
  Header ha = header(a), hb = header(b), hm = header(moved);
  EXPECT_EQ(ha.next, b);
  EXPECT_EQ(ha.prev, 0);
  EXPECT_EQ(hb.next, moved) << "the moved row stays in the chain, linked to its copy";
  EXPECT_EQ(hb.prev, a);
  EXPECT_EQ(hb.len, 0);
  EXPECT_EQ(hb.data, moved);
  EXPECT_EQ(hm.next, 0);
  EXPECT_EQ(hm.prev, b);
  EXPECT_EQ(hm.len, 2 * (4 + 15 + 5));
  EXPECT_EQ(F2CTL.end, moved - 1 + 10 + hm.len);
}

TEST_F(RowEdges, ADeletedRowReachesTheFileAndItsKeyKeepsTheOtherRows) {
  int32_t a = add(kParts, parts_row(1, "SAME", 1));
  int32_t b = add(kParts, parts_row(2, "SAME", 2));
  int32_t c = add(kParts, parts_row(3, "SAME", 3));
  ROWWRK.current = b;
  delrow(kParts, hold(b));
  ASSERT_EQ(core::DBSTAT, 0);
  Header hb = header(b);
  EXPECT_EQ(hb.len, -18);
  EXPECT_EQ(hb.next, c);
  EXPECT_EQ(hb.prev, a);
  EXPECT_EQ(hb.data, 2) << "the data stays";
  std::vector<bttest::KeyRows> names = walk(ATTTAB.root[2], values::kText);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].rows, (std::vector<int32_t>{a, 0, c}));
  EXPECT_EQ(btscn(key_of(1, parts_row(1, "", 0)), 1), a);
  EXPECT_EQ(btscn(key_of(1, parts_row(3, "", 0)), 1), c);
}

TEST_F(RowEdges, AMoveFollowsEveryIndexOfTheTable) {
  add(kParts, parts_row(1, "A", 1));
  std::vector<int16_t> w = parts_row(2, "B", 2);
  int32_t b = add(kParts, w);
  std::vector<int16_t> longer = w;
  longer.push_back(77);  // one word more than the row holds
  ASSERT_EQ(putrow(kParts, hold(b), longer.data(), static_cast<int>(longer.size())), 1);
  int32_t moved = RELTAB.last_row[kParts];
  EXPECT_EQ(btscn(key_of(1, w), 1), moved);
  EXPECT_EQ(btscn(key_of(2, w), 2), moved);
  std::vector<Got> rows = walk_rows(kParts);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].address, moved);
  EXPECT_EQ(rows[1].words, longer) << "no word of the new data is lost";
}

TEST_F(RowEdges, ARowTooShortForTheMovedMarkMovesWithoutHarmingTheNextRow) {
  // One data word (a damaged file has such rows): the copy's address does
  // not fit, and writing it would run into the next row's header.
  std::vector<int16_t> one = {42};
  int32_t a = add(kParts, one);
  int32_t b = add(kParts, parts_row(2, "B", 2));
  std::vector<int16_t> full = parts_row(1, "A", 1);
  ASSERT_EQ(putrow(kParts, hold(a), full.data(), static_cast<int>(full.size())), 1);
  ASSERT_EQ(core::DBSTAT, 0);
  int32_t moved = RELTAB.last_row[kParts];
  Header ha = header(a), hb = header(b);
  EXPECT_EQ(ha.len, 0);
  EXPECT_EQ(ha.next, b);
  EXPECT_EQ(hb.next, moved);
  EXPECT_EQ(hb.prev, a);
  std::vector<Got> rows = walk_rows(kParts);
  EXPECT_EQ(core::DBSTAT, -1);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].address, b);
  EXPECT_EQ(rows[1].address, moved);
  EXPECT_EQ(rows[1].words, full);
}

TEST_F(RowEdges, AMoveReadsOnlyTheWordsTheCallerGave) {
  // A VARTEXT table: the text length lies at word 4, past new data of two
  // words; the reserve is taken as if those words were zero.
  std::vector<int16_t> one = {42};
  int32_t a = add(kNotes, one);
  std::vector<int16_t> two = {7, 0};
  ASSERT_EQ(putrow(kNotes, hold(a), two.data(), 2), 1);
  ASSERT_EQ(core::DBSTAT, 0);
  std::vector<Got> rows = walk_rows(kNotes);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].words.size(), 4u + 2u + 5u);  // fixed part, the least text, slack
  EXPECT_EQ(rows[0].words[0], 7);
}

TEST_F(RowEdges, AMoveLeavesAnIndexStillToBeBuiltAlone) {
  std::vector<int16_t> w = parts_row(2, "B", 2);
  int32_t b = add(kParts, w);
  ATTTAB.root[2] = -1;
  int32_t size = F3CTL.size;
  std::vector<int16_t> longer = w;
  longer.push_back(1);
  ASSERT_EQ(putrow(kParts, hold(b), longer.data(), static_cast<int>(longer.size())), 1);
  EXPECT_EQ(core::DBSTAT, 0);
  EXPECT_EQ(F3CTL.size, size);
  EXPECT_EQ(btscn(key_of(1, w), 1), RELTAB.last_row[kParts]) << "the built index follows";
}

TEST_F(RowEdges, AnAppendLeavesTheCatalogToTheCaller) {
  int32_t last = 0;
  std::vector<int16_t> w = parts_row(1, "A", 1);
  addrow(1, last, w.data(), 9);
  ASSERT_EQ(core::DBSTAT, 0);
  EXPECT_EQ(last, 1);
  addrow(1, last, w.data(), 9);
  EXPECT_EQ(last, 29);
  EXPECT_EQ(RELTAB.first_row[kParts], 0);
  EXPECT_EQ(RELTAB.last_row[kParts], 0);
  EXPECT_EQ(RELTAB.row_count[kParts], 0);
  EXPECT_EQ(header(1).next, 29);
  EXPECT_EQ(header(29).prev, 1);
}

}  // namespace
