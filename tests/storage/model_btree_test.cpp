// Model tests: long random runs of inserts, replacements and removals over
// two indexes at once (INTEGER and TEXT), checked against std::multimap
// after a flush and a reopen with an empty cache, with a walk of every tree
// checking key order, sentinels, lists and the allocation position.  And a
// run of appends, rewrites and deletes through the row store checked
// against a plain list of rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/dbstat.h"
#include "row_fixture.h"
#include "storage/btree/btree.h"
#include "storage/rows/rowstore.h"
#include "values/types.h"

namespace {

using namespace storage;

// Four key patterns drive one randomised test, where each step draws an operation per index and
// applies it to the tree and to an in-memory copy, stopping at the first non-zero DBSTAT. The
// fixture turns a number into an INTEGER or TEXT key, so both indexes take the same path through
// btaddr and btrepr. The second test does the same one level up: it changes rows through add,
// putrow and delrow, and keeps a vector in chain order plus an id-to-address map. Both compare
// only at the end, after the buffers are flushed and reopened.
enum class Keys { Random, Ascending, Descending, FewDistinct };

struct Index {
  int32_t root = 0;
  int type = 0;
  std::multimap<int32_t, int32_t> model;
};

class ModelBtree : public bttest::BtTest, public ::testing::WithParamInterface<Keys> {
 protected:
  std::mt19937 rng{12345};

  int32_t next_key(Keys k, int i, int type) {
    // Random spans -1000000 to 999999, the cast coming before the subtraction so that negatives
    // survive. FewDistinct spreads some 8,400 inserts over 37 keys, which gives each key a long
    // list of rows.
    int32_t v = 0;
    switch (k) {
      case Keys::Random: v = static_cast<int32_t>(rng() % 2000000) - 1000000; break;
      case Keys::Ascending: v = i; break;
      case Keys::Descending: v = 1000000 - i; break;
      case Keys::FewDistinct: v = static_cast<int32_t>(rng() % 37); break;
    }
    if (type == values::kInteger) return v;
    // A TEXT value made from the number, keyed by the fold.
    std::string s = "K" + std::to_string(v < 0 ? -v : v) + (v < 0 ? "N" : "");
    // Pads to the 12 bytes that btkey is told to read: -5 becomes "K5N" and nine spaces. The
    // longest text, "K1000000N", is 9 characters, so nothing is cut.
    s.resize(12, ' ');
    return btkey(reinterpret_cast<const uint8_t*>(s.data()), values::kText, 12, 12);
  }

  // Multimap equality compares entries in sequence, so the order of rows under one key counts too.
  // The model keeps that order because emplace puts a new row after its equals and a replacement
  // edits the entry in place.
  void check(Index& ix) {
    std::vector<bttest::KeyRows> w = walk(ix.root, ix.type);
    EXPECT_EQ(bttest::rows_of(w), ix.model);
  }
};

TEST_P(ModelBtree, InsertsReplacementsAndRemovalsMatchAMultimap) {
  Index ix[2];
  ix[0].type = values::kInteger;
  ix[1].type = values::kText;
  btinit(ix[0].root);
  btinit(ix[1].root);
  const int n = 12000;
  int32_t next_addr = 1;
  std::vector<std::pair<int32_t, int32_t>> filed[2];  // (key, address) still in the index
  for (int i = 0; i < n; ++i) {
    for (int x = 0; x < 2; ++x) {
      Index& d = ix[x];
      unsigned op = rng() % 10;
      // Seven draws in ten insert, two replace and one removes; an empty index can only insert.
      if (op < 7 || filed[x].empty()) {
        int32_t key = next_key(GetParam(), i, d.type);
        int32_t addr = next_addr;
        // Addresses run 1, 3, 5 and on across both indexes and are never reused, so an address
        // alone identifies one entry among equal keys.
        next_addr += 2;
        btaddr(key, addr, d.root, d.type);
        ASSERT_EQ(core::DBSTAT, 0) << i;
        d.model.emplace(key, addr);
        filed[x].emplace_back(key, addr);
      } else {
        size_t pick = rng() % filed[x].size();
        auto [key, addr] = filed[x][pick];
        auto range = d.model.equal_range(key);
        auto it = std::find_if(range.first, range.second, [&](auto& e) { return e.second == addr; });
        ASSERT_NE(it, range.second);
        if (op < 9) {  // the row moved
          int32_t fresh = next_addr;
          next_addr += 2;
          btrepr(key, fresh, addr, d.root, d.type);
          it->second = fresh;
          filed[x][pick].second = fresh;
        } else {  // the row was deleted
          // A new address of 0 means removal; real addresses start at 1.
          btrepr(key, 0, addr, d.root, d.type);
          d.model.erase(it);
          // Filling the gap with the last entry is cheap, and the order of this list matters only
          // to random picks.
          filed[x][pick] = filed[x].back();
          filed[x].pop_back();
        }
        ASSERT_EQ(core::DBSTAT, 0) << i;
      }
    }
  }
  flush();
  reopen();
  for (Index& d : ix) check(d);
  // Everything filed is found by a search.
  for (int x = 0; x < 2; ++x) {
    for (size_t k = 0; k < filed[x].size(); k += 97) {
      (void)btscnr(filed[x][k].first, ix[x].root, ix[x].type);
      ASSERT_NE(BTKEY.pos, 0);
      // Only the key is compared, since several rows may share it.
      EXPECT_EQ(btcomp(bt_key(BTKEY.pos), filed[x][k].first, ix[x].type), 0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, ModelBtree,
                         ::testing::Values(Keys::Random, Keys::Ascending, Keys::Descending,
                                           Keys::FewDistinct));

class ModelRows : public rowtest::RowTest {};

TEST_F(ModelRows, AppendsRewritesAndDeletesMatchAListOfRows) {
  std::mt19937 rng(777);
  struct Live {
    int32_t address;
    int32_t id;
    std::string text;
  };
  std::vector<Live> model;  // live rows in chain order
  std::multimap<int32_t, int32_t> index;  // id -> address
  int32_t id = 0;
  for (int step = 0; step < 3000; ++step) {
    unsigned op = rng() % 10;
    if (op < 6 || model.empty()) {
      std::string t(rng() % 40, static_cast<char>('a' + rng() % 26));
      int32_t a = add(rowtest::kNotes, rowtest::notes_row(++id, t));
      model.push_back({a, id, t});
      index.emplace(id, a);
      continue;
    }
    size_t k = rng() % model.size();
    // A copy, because the model entry may be erased while the old address and id are still needed.
    Live r = model[k];
    // getrow advances its address argument to the next row, so it gets a separate variable.
    int32_t at = r.address;
    int pos = 0, words = 0;
    ROWWRK.current = at;
    getrow(3, at, pos, words);
    ASSERT_EQ(core::DBSTAT, 0);
    if (op < 9) {
      // Up to 119 characters, against 39 at append, so many rewrites outgrow their row and force a
      // move.
      std::string t(rng() % 120, static_cast<char>('A' + rng() % 26));
      std::vector<int16_t> w = rowtest::notes_row(r.id, t);
      int moved = putrow(rowtest::kNotes, pos, w.data(), static_cast<int>(w.size()));
      ASSERT_EQ(core::DBSTAT, 0);
      ASSERT_GE(moved, 0);
      if (moved == 1) {
        auto it = std::find_if(index.begin(), index.end(), [&](auto& e) { return e.second == r.address; });
        it->second = RELTAB.last_row[rowtest::kNotes];
        // A moved row's copy is linked last in the chain, so its model entry goes to the back as
        // well.
        model.erase(model.begin() + static_cast<long>(k));
        model.push_back({RELTAB.last_row[rowtest::kNotes], r.id, t});
      } else {
        model[k].text = t;
      }
    } else {
      delrow(rowtest::kNotes, pos);
      ASSERT_EQ(core::DBSTAT, 0);
      auto it = std::find_if(index.begin(), index.end(), [&](auto& e) { return e.second == r.address; });
      index.erase(it);
      model.erase(model.begin() + static_cast<long>(k));
    }
  }
  EXPECT_EQ(RELTAB.row_count[rowtest::kNotes], static_cast<int32_t>(model.size()));
  ASSERT_EQ(f2flsf(0, 1), 1);
  flush();
  reopen();
  std::vector<Got> rows = walk_rows(rowtest::kNotes);
  EXPECT_EQ(core::DBSTAT, -1);
  ASSERT_EQ(rows.size(), model.size());
  for (size_t k = 0; k < rows.size(); ++k) {
    EXPECT_EQ(rows[k].address, model[k].address) << k;
    std::vector<int16_t> want = rowtest::notes_row(model[k].id, model[k].text);
    // A stored row can be longer than its text needs, after a shorter rewrite in place or from the
    // slack a move adds, so only the leading words are compared.
    ASSERT_GE(rows[k].words.size(), want.size());
    EXPECT_EQ(std::vector<int16_t>(rows[k].words.begin(), rows[k].words.begin() + want.size()), want) << k;
  }
  EXPECT_EQ(bttest::rows_of(walk(ATTTAB.root[4], values::kInteger)), index);
}

}  // namespace
