// An index built in one pass from its rows (btbuld) against the same rows
// filed one by one with btaddr: the same keys with the same rows in the
// same list order, every row found by a search with its key, only nodes
// past the old end of the file written, and a tree that later adds,
// replacements and removals work on.  Also the bytes of a small built
// tree, the 65,535-node limit and a failing write.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "bt_fixture.h"
#include "core/dbstat.h"
#include "core/le.h"
#include "host/dos/faultdos.h"
#include "storage/btree/btree.h"
#include "values/types.h"

namespace {

using namespace storage;
using bttest::BtTest;
using bttest::KeyRows;

int32_t real_key(float f) {
  uint8_t b[4];
  core::putf32(b, f);
  return core::get32(b);
}

int32_t text_key(const std::string& s) {
  std::string v = s;
  v.resize(10, ' ');
  return btkey(reinterpret_cast<const uint8_t*>(v.data()), values::kText, 10, 10);
}

// Rows with the keys given, at addresses 1, 3, 5, ... in that order.
std::vector<BtRow> rows_of_keys(const std::vector<int32_t>& keys) {
  std::vector<BtRow> rows;
  for (size_t i = 0; i < keys.size(); ++i) rows.push_back(BtRow{keys[i], static_cast<int32_t>(2 * i + 1)});
  return rows;
}

// n distinct INTEGER keys (10, 20, ...) in a shuffled order.
std::vector<int32_t> distinct(int n, unsigned seed) {
  std::vector<int32_t> k;
  for (int i = 1; i <= n; ++i) k.push_back(10 * i);
  std::shuffle(k.begin(), k.end(), std::mt19937(seed));
  return k;
}

// Keys are made when a test runs (text keys need its collation weights).
struct Case {
  const char* name;
  int type;
  std::function<std::vector<int32_t>()> keys;
  int nodes;  // nodes the build adds; -1 = not checked
};

std::vector<int32_t> random_unique() {
  std::mt19937 rng(77);
  std::vector<int32_t> k;
  for (int i = 0; i < 5000; ++i) k.push_back(static_cast<int32_t>(rng()));
  std::sort(k.begin(), k.end());
  k.erase(std::unique(k.begin(), k.end()), k.end());
  std::shuffle(k.begin(), k.end(), rng);
  k.push_back(INT32_MIN);
  k.push_back(kBtSentinel - 1);
  return k;
}

std::vector<int32_t> repeated() {
  std::mt19937 rng(78);
  std::vector<int32_t> k;
  for (int i = 0; i < 3000; ++i) k.push_back(static_cast<int32_t>(rng() % 37) - 18);
  return k;
}

std::vector<int32_t> texts() {
  std::mt19937 rng(79);
  const char* words[] = {"apple", "Apple", "\x82t\xE9", "zebra", "", "\xFF", "mango", "apple pie"};
  std::vector<int32_t> k;
  for (int i = 0; i < 400; ++i) k.push_back(text_key(words[rng() % 8]));
  return k;
}

// Texts whose second character is above 127 (a signed byte below zero),
// among neighbours whose second character is not: several levels of nodes.
std::vector<int32_t> texts_high_second() {
  std::mt19937 rng(81);
  std::vector<int32_t> k;
  for (int i = 0; i < 2500; ++i) {
    std::string t(1, static_cast<char>('a' + rng() % 3));
    const unsigned second = rng() % 5 == 0 ? 'A' + rng() % 26 : 128 + rng() % 128;
    t += static_cast<char>(second);
    if (rng() % 2 == 0) t += static_cast<char>('a' + rng() % 26);
    k.push_back(text_key(t));
  }
  k.push_back(text_key("a\x80"));
  k.push_back(text_key("a\xFF"));
  k.push_back(text_key("a\x7F"));
  return k;
}

std::vector<int32_t> reals() {
  std::mt19937 rng(80);
  const float fs[] = {-0.0f, 0.0f, -1.0f, 1.0f, 2.5e30f, -2.5e30f, 1e-30f};
  std::vector<int32_t> k;
  // The zero key is filed as the first zero given (here -0.0).
  k.push_back(real_key(-0.0f));
  for (int i = 0; i < 300; ++i) k.push_back(real_key(fs[rng() % 7]));
  k.push_back(real_key(0.0f));
  return k;
}

std::vector<int32_t> reals_with_nan() {
  std::vector<int32_t> k = reals();
  k.insert(k.begin() + 100, real_key(std::numeric_limits<float>::quiet_NaN()));
  return k;
}

std::function<std::vector<int32_t>()> same(int32_t key, int n) {
  return [=] { return std::vector<int32_t>(static_cast<size_t>(n), key); };
}
std::function<std::vector<int32_t>()> spread(int n, unsigned seed) {
  return [=] { return distinct(n, seed); };
}

// Keys of the later adds: new ones and repeated ones, of the index's type.
std::vector<int32_t> later_keys(int type) {
  if (type == values::kReal) return {real_key(15), real_key(15), real_key(-7), real_key(1e9f)};
  if (type == values::kText) return {text_key("new"), text_key("new"), text_key("\xE9"), text_key("a")};
  return {15, 15, -7, 123456789};
}

std::vector<Case> cases() {
  return {
      {"an empty table", values::kInteger, same(0, 0), 2},
      {"one row", values::kInteger, same(42, 1), 2},
      {"41 keys: one leaf exactly full", values::kInteger, spread(41, 1), 2},
      {"42 keys: one more than a leaf", values::kInteger, spread(42, 2), 4},
      {"1,763 keys: a full root over 42 leaves", values::kInteger, spread(1763, 3), 44},
      {"1,764 keys: three levels", values::kInteger, spread(1764, 4), 47},
      {"unique keys in random order", values::kInteger, random_unique, -1},
      {"37 keys repeated into lists", values::kInteger, repeated, 1 + 47},
      {"one key 64 times: a list node exactly full", values::kInteger, same(9, 64), 2},
      {"one key 65 times: one item in a second list node", values::kInteger, same(9, 65), 3},
      {"texts with signed bytes", values::kText, texts, -1},
      {"texts whose second character is above 127", values::kText, texts_high_second, -1},
      {"reals with both zeros", values::kReal, reals, -1},
      {"a real that is not a number", values::kReal, reals_with_nan, -1},
  };
}

class BtBuild : public BtTest, public ::testing::WithParamInterface<Case> {
 protected:
  // The rows filed under the entry a search for `key` finds.
  std::vector<int32_t> found(int32_t key, int32_t root, int type) {
    (void)btscnr(key, root, type);
    std::vector<int32_t> out;
    if (core::DBSTAT != 0 || BTKEY.pos == 0) return out;
    int i = BTKEY.pos;
    if (bt_key(i) == kBtSentinel || btcomp(bt_key(i), key, type) != 0) return out;
    if (bt_list(i) == 0) return {bt_ptr(i)};
    for (int32_t pos = bt_list(i); pos != 0;) {
      int32_t n = 0;
      int item = 0;
      btunpk(pos, n, item);
      int f = 0;
      if (btread(n, f, kBtListNode) == 0) break;
      out.push_back(bt_item_addr(f + item - 1));
      pos = bt_item_next(f + item - 1);
    }
    return out;
  }
};

void expect_same(const std::vector<KeyRows>& got, const std::vector<KeyRows>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].key, want[i].key) << "entry " << i;
    EXPECT_EQ(got[i].rows, want[i].rows) << "entry " << i;
    EXPECT_EQ(got[i].vacant, want[i].vacant) << "entry " << i;
  }
}

TEST_P(BtBuild, GivesTheTreeRowByRowAddingGivesAndKeepsWorking) {
  const Case& c = GetParam();
  const std::vector<int32_t> keys = c.keys();
  std::vector<BtRow> rows = rows_of_keys(keys);
  // Something already in the file, which the build must leave alone.
  int32_t other = 0;
  btinit(other);
  btaddr(5, 1001, other, values::kInteger);
  flush();
  const int32_t size0 = F3CTL.size;
  const std::string before = file();

  int32_t built = 0;
  btbuld(rows.data(), static_cast<int32_t>(rows.size()), c.type, built);
  ASSERT_EQ(core::DBSTAT, 0);
  ASSERT_GT(built, size0 / 512);
  if (c.nodes >= 0) {
    EXPECT_EQ(F3CTL.size - size0, c.nodes * 512);
  }
  flush();
  EXPECT_EQ(file().substr(0, before.size()), before);

  int32_t added = 0;
  btinit(added);
  for (const BtRow& r : rows) btaddr(r.key, r.address, added, c.type);
  ASSERT_EQ(core::DBSTAT, 0);
  flush();
  reopen();
  std::vector<KeyRows> want = walk(added, c.type);
  expect_same(walk(built, c.type), want);
  for (const KeyRows& k : want) EXPECT_EQ(found(k.key, built, c.type), k.rows) << "key " << k.key;
  for (const BtRow& r : rows) {
    std::vector<int32_t> f = found(r.key, built, c.type);
    EXPECT_NE(std::find(f.begin(), f.end(), r.address), f.end()) << "row " << r.address;
  }

  // Later changes act on both trees alike.
  reopen();
  std::vector<int32_t> more = later_keys(c.type);
  if (!keys.empty()) more.insert(more.end(), {keys.front(), keys.back()});
  for (int32_t* root : {&built, &added}) {
    for (size_t i = 0; i < more.size(); ++i) btaddr(more[i], 900001 + 2 * static_cast<int32_t>(i), *root, c.type);
    ASSERT_EQ(core::DBSTAT, 0);
    if (!rows.empty()) {
      btrepr(rows.front().key, 0, rows.front().address, *root, c.type);
      btrepr(rows.back().key, 800001, rows.back().address, *root, c.type);
    }
    ASSERT_EQ(core::DBSTAT, 0);
  }
  flush();
  reopen();
  expect_same(walk(built, c.type), walk(added, c.type));
  EXPECT_EQ(bttest::rows_of(walk(other, values::kInteger)).count(5), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, BtBuild, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& i) {
                           std::string n;
                           for (char ch : std::string(i.param.name))
                             n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return n;
                         });

// Entries (key, pointer, list) of a node image.
std::vector<uint8_t> node_image(const std::vector<std::array<int32_t, 3>>& es) {
  std::vector<uint8_t> n(512, 0);
  for (size_t i = 0; i < es.size(); ++i)
    for (int k = 0; k < 3; ++k) core::put32(&n[12 * i + 4 * k], es[i][k]);
  return n;
}

class BtBuildBytes : public BtTest {};

TEST_F(BtBuildBytes, ASmallTreeIsALeafRootAndOneListNode) {
  // Keys 20, 10, 20 at rows 101, 203, 305: 10 alone, 20 a list of two.
  std::vector<BtRow> rows = {{20, 101}, {10, 203}, {20, 305}};
  int32_t root = 0;
  btbuld(rows.data(), 3, values::kInteger, root);
  ASSERT_EQ(core::DBSTAT, 0);
  EXPECT_EQ(root, 1);
  EXPECT_EQ(F3CTL.size, 2 * 512);
  flush();
  EXPECT_EQ(bttest::file_node(path(), 1),
            node_image({{10, 203, 0}, {20, btpack(2, 2), btpack(2, 1)}, {kBtSentinel, 1, btpack(2, 3)}}));
  std::vector<uint8_t> list(512, 0);
  core::put32(&list[0], btpack(2, 2));
  core::put32(&list[4], 101);
  core::put32(&list[12], 305);
  EXPECT_EQ(bttest::file_node(path(), 2), list);
}

TEST_F(BtBuildBytes, TwoLeavesUnderARootNamingTheLeftLeafsLargestKey) {
  // 42 keys 1..42: leaf 1 full with 1..42, leaf 2 only the sentinel, the
  // root 3 over them, list node 4 with nothing handed out.
  std::vector<BtRow> rows;
  for (int k = 42; k >= 1; --k) rows.push_back(BtRow{k, 1000 + k});
  int32_t root = 0;
  btbuld(rows.data(), 42, values::kInteger, root);
  ASSERT_EQ(core::DBSTAT, 0);
  EXPECT_EQ(root, 3);
  flush();
  std::vector<std::array<int32_t, 3>> left;
  for (int k = 1; k <= 42; ++k) left.push_back({k, 1000 + k, 0});
  EXPECT_EQ(bttest::file_node(path(), 1), node_image(left));
  EXPECT_EQ(bttest::file_node(path(), 2), node_image({{kBtSentinel, 1, 0}}));
  EXPECT_EQ(bttest::file_node(path(), 3), node_image({{42, -1, 0}, {kBtSentinel, -2, btpack(4, 1)}}));
  EXPECT_EQ(bttest::file_node(path(), 4), std::vector<uint8_t>(512, 0));
}

TEST_F(BtBuildBytes, ABuildPastNode65535IsRefusedBeforeAnythingIsWritten) {
  std::vector<BtRow> one = {{7, 11}};  // a leaf root and a list node
  struct {
    int32_t nodes_before;
    bool built;
  } limits[] = {{65533, true}, {65534, false}};
  for (const auto& l : limits) {
    F3CTL.size = l.nodes_before * 512;
    int32_t root = -5;
    btbuld(one.data(), 1, values::kInteger, root);
    if (l.built) {
      EXPECT_EQ(core::DBSTAT, 0);
      EXPECT_EQ(root, 65534);
      EXPECT_EQ(F3CTL.size, 65535 * 512);
      EXPECT_EQ(btscnr(7, root, values::kInteger), 11);
    } else {
      EXPECT_EQ(core::DBSTAT, 2000);
      EXPECT_EQ(root, 0);
      EXPECT_EQ(F3CTL.size, 65534 * 512);
    }
  }
}

TEST_F(BtBuildBytes, AFailedWriteBuildsNothingAndTheFileSizeStays) {
  std::vector<BtRow> rows = rows_of_keys(distinct(10000, 9));
  host::FaultDos fd(host::real_dos());
  host::set_dos(&fd);
  fd.fail(host::DosCall::Write, host::kErrWriteFault, 1);  // the second write of the build
  int32_t root = -5;
  btbuld(rows.data(), static_cast<int32_t>(rows.size()), values::kInteger, root);
  EXPECT_EQ(core::DBSTAT, 2000);
  EXPECT_EQ(root, 0);
  EXPECT_EQ(F3CTL.size, 0);
  host::set_dos(nullptr);
  // The next index takes the same place.
  btinit(root);
  EXPECT_EQ(core::DBSTAT, 0);
  EXPECT_EQ(root, 1);
}

TEST_F(BtBuildBytes, ARowAddressBelowOneOrANegativeCountIsRefused) {
  std::vector<BtRow> rows = {{1, 11}, {2, 0}};
  for (int32_t count : {2, -1}) {
    SCOPED_TRACE(count);
    int32_t root = -5;
    btbuld(rows.data(), count, values::kInteger, root);
    EXPECT_EQ(core::DBSTAT, 2000);
    EXPECT_EQ(root, 0);
    EXPECT_EQ(F3CTL.size, 0);
  }
}

}  // namespace
