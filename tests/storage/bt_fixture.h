// Shared set-up of the B-tree tests: a fresh index file of one zero byte
// (as a new database has it) on a temporary drive, the cache emptied, case-
// folding collation weights, and a walker that checks every invariant of a
// tree and returns its keys with their row addresses in order.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/dbstat.h"
#include "core/doslayer.h"
#include "core/le.h"
#include "core/pool.h"
#include "host/testing.h"
#include "host/dos/dos.h"
#include "host/session.h"
#include "shell/reset.h"
#include "storage/btree/btree.h"
#include "storage/files/dbstate.h"
#include "storage/files/fctl.h"
#include "support/bytes.h"
#include "support/qdrun.h"
#include "ui/messages/message.h"

namespace bttest {

inline void fold_weights() {
  std::memset(core::CHRTAB, 0, sizeof core::CHRTAB);
  uint8_t* w = core::CHRTAB + 2;
  for (int c = 0; c < 256; ++c) w[c] = static_cast<uint8_t>((c >= 'a' && c <= 'z') ? c - 32 : c);
}

inline std::string index_name() { return "C:\\T3.QDF"; }

// One key with its row addresses in filing order (0 = removed item), and
// whether the entry is vacant.
struct KeyRows {
  int32_t key = 0;
  std::vector<int32_t> rows;
  bool vacant = false;
};

// Reads node n straight from the index file.
inline std::vector<uint8_t> file_node(const std::string& path, int32_t n) {
  host::flush_files();  // what the host holds back for the open file
  std::string all = qdtest::read_file(path);
  std::vector<uint8_t> out(512, 0);
  size_t off = static_cast<size_t>(n - 1) * 512;
  for (size_t i = 0; i < 512 && off + i < all.size(); ++i) out[i] = static_cast<uint8_t>(all[off + i]);
  return out;
}

class BtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shell::reset_all();
    host::start_for_tests(dir_.path());
    storage::reset_fctl();
    storage::reset_btree();
    storage::DBSTATE.msg_switch = 0;  // failures are checked through DBSTAT
    fold_weights();
    qdtest::write_file(dir_.file("T3.QDF"), std::string(1, '\0'));
    reopen();
  }
  void TearDown() override {
    if (storage::F3CTL.handle >= 0) (void)core::dclose(storage::F3CTL.handle);
    host::set_dos(nullptr);
  }
  // Opens the index file afresh with an empty cache, keeping the size.
  void reopen() {
    int32_t size = storage::F3CTL.size;
    if (storage::F3CTL.handle >= 0) (void)core::dclose(storage::F3CTL.handle);
    storage::reset_btree();
    storage::F3CTL = storage::F3Ctl{};
    int h = core::dopen(index_name().c_str(), core::kDbMode);
    ASSERT_GE(h, 0);
    storage::F3CTL.handle = static_cast<int16_t>(h);
    storage::F3CTL.size = size;
  }
  void flush() {
    int failed = 0;
    storage::btflsh(failed);
    ASSERT_EQ(failed, 0);
  }
  std::string path() const { return dir_.file("T3.QDF"); }
  std::string file() const {
    host::flush_files();
    return qdtest::read_file(path());
  }

  // Walks the tree from its root through the cache, checking: levels end
  // with the sentinel only at their rightmost node, keys ascend (btcomp)
  // across the whole tree, an inner entry's child holds keys up to it, leaf
  // entries are rows, vacant entries or lists whose items are in the file,
  // and the root's sentinel names a free item of a list node, with only
  // unused items from there to the node's end.
  std::vector<KeyRows> walk(int32_t root, int type) {
    std::vector<KeyRows> out;
    walk_node(root, type, 1, true, nullptr, out);
    check_allocation(root);
    return out;
  }

  qdtest::TempDir dir_;

 private:
  struct E {
    int32_t key, ptr, list;
  };
  std::vector<E> entries(int32_t node) {
    int f = 0;
    EXPECT_NE(storage::btread(node, f, storage::kBtIndexNode), 0) << "node " << node;
    std::vector<E> es;
    for (int i = f; i < f + storage::kBtEntries; ++i)
      es.push_back(E{storage::bt_key(i), storage::bt_ptr(i), storage::bt_list(i)});
    return es;
  }
  std::vector<int32_t> list_rows(int32_t first) {
    std::vector<int32_t> rows;
    int guard = 0;
    for (int32_t pos = first; pos != 0 && guard < 1000000; ++guard) {
      int32_t n = 0;
      int item = 0;
      storage::btunpk(pos, n, item);
      EXPECT_GE(item, 1);
      EXPECT_LE(item, 64);
      int f = 0;
      EXPECT_NE(storage::btread(n, f, storage::kBtListNode), 0);
      if (core::DBSTAT != 0) break;
      rows.push_back(storage::bt_item_addr(f + item - 1));
      pos = storage::bt_item_next(f + item - 1);
    }
    return rows;
  }
  void walk_node(int32_t node, int type, int level, bool rightmost, const int32_t* upto,
                 std::vector<KeyRows>& out) {
    ASSERT_LE(level, storage::kBtLevels);
    std::vector<E> es = entries(node);
    int used = 0;
    while (used < storage::kBtEntries && (es[used].ptr != 0 || es[used].list != 0)) ++used;
    for (int i = used; i < storage::kBtEntries; ++i) {
      EXPECT_EQ(es[i].key, 0);
      EXPECT_EQ(es[i].ptr, 0);
      EXPECT_EQ(es[i].list, 0);
    }
    ASSERT_GT(used, 0) << "empty node " << node;
    for (int i = 0; i < used; ++i) {
      bool sentinel = es[i].key == storage::kBtSentinel;
      EXPECT_EQ(sentinel, rightmost && i == used - 1) << "node " << node << " entry " << i;
      if (!sentinel && upto) {
        EXPECT_LE(storage::btcomp(es[i].key, *upto, type), 0);
      }
      bool inner = es[i].ptr < 0;
      if (inner) {
        walk_node(-es[i].ptr, type, level + 1, sentinel, sentinel ? upto : &es[i].key, out);
        continue;
      }
      if (sentinel) {
        EXPECT_EQ(es[i].ptr, 1);
        continue;
      }
      if (!out.empty()) {
        EXPECT_LT(storage::btcomp(out.back().key, es[i].key, type), 0);
      }
      KeyRows kr;
      kr.key = es[i].key;
      if (es[i].list < 0) {
        kr.vacant = true;
      } else if (es[i].list == 0) {
        kr.rows.push_back(es[i].ptr);
      } else {
        kr.rows = list_rows(es[i].list);
        // The entry's pointer names the last item.
        std::vector<int32_t> tail = list_rows(es[i].ptr);
        EXPECT_EQ(tail.size(), 1u);
      }
      out.push_back(kr);
    }
  }
  void check_allocation(int32_t root) {
    std::vector<E> es = entries(root);
    int32_t pos = 0;
    for (const E& e : es)
      if (e.key == storage::kBtSentinel) pos = e.list;
    int32_t n = 0;
    int item = 0;
    storage::btunpk(pos, n, item);
    EXPECT_GE(item, 1);
    EXPECT_LE(item, 65);
    EXPECT_GE(n, 1);
    EXPECT_LE(n, storage::F3CTL.size / 512);
    // Items are handed out in order, so the free item and every one after
    // it in the current list node are still unused.
    if (item < 1 || item > 64 || n < 1 || n > storage::F3CTL.size / 512) return;
    int f = 0;
    ASSERT_NE(storage::btread(n, f, storage::kBtListNode), 0) << "allocation node " << n;
    for (int j = item; j <= 64; ++j) {
      EXPECT_EQ(storage::bt_item_next(f + j - 1), 0) << "item " << j << " of node " << n;
      EXPECT_EQ(storage::bt_item_addr(f + j - 1), 0) << "item " << j << " of node " << n;
    }
  }
};

// Every row address of a walk, key by key (removed items left out).
inline std::multimap<int32_t, int32_t> rows_of(const std::vector<KeyRows>& w) {
  std::multimap<int32_t, int32_t> m;
  for (const KeyRows& k : w)
    for (int32_t r : k.rows)
      if (r != 0) m.emplace(k.key, r);
  return m;
}

// A 512-byte index node image holding entries (key, pointer, list) in turn.
struct NodeEntry {
  int32_t key, ptr, list;
};
inline std::string node(const std::vector<NodeEntry>& es) {
  std::string n(512, '\0');
  for (size_t i = 0; i < es.size(); ++i) {
    qdtest::put32(n, 12 * i, es[i].key);
    qdtest::put32(n, 12 * i + 4, es[i].ptr);
    qdtest::put32(n, 12 * i + 8, es[i].list);
  }
  return n;
}

}  // namespace bttest
