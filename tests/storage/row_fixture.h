// Shared set-up of the row-store tests: the pool, a row file of one zero
// byte and an index file (as a new database has them), and a catalog with
// two tables: PARTS (INTEGER, TEXT 6, DOUBLE; fixed rows of 9 words, the
// first two columns indexed) and NOTES (INTEGER, VARTEXT; varying rows, the
// INTEGER column indexed).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bt_fixture.h"
#include "core/dbstat.h"
#include "core/le.h"
#include "core/pool.h"
#include "storage/catalog/catalog.h"
#include "storage/files/fctl.h"
#include "storage/rows/rowstore.h"
#include "values/types.h"
#include "storage/rows/rowfile.h"

namespace rowtest {

inline constexpr int kParts = 1;
inline constexpr int kNotes = 2;

// A PARTS row: id, name (6 characters), price.
inline std::vector<int16_t> parts_row(int32_t id, const char* name, double price) {
  uint8_t b[18];
  core::put32(b, id);
  std::memset(b + 4, ' ', 6);
  std::memcpy(b + 4, name, std::strlen(name) < 6 ? std::strlen(name) : 6);
  core::putf64(b + 10, price);
  std::vector<int16_t> w(9);
  for (int i = 0; i < 9; ++i) w[i] = core::get16(b + 2 * i);
  return w;
}

// A NOTES row: id, then the text after the fixed part (word 5 on).
inline std::vector<int16_t> notes_row(int32_t id, const std::string& text) {
  int tw = static_cast<int>(text.size() + 1) / 2;
  std::vector<uint8_t> b(static_cast<size_t>(8 + 2 * tw), ' ');
  core::put32(b.data(), id);
  core::put16(b.data() + 4, 5);
  core::put16(b.data() + 6, static_cast<int>(text.size()));
  std::memcpy(b.data() + 8, text.data(), text.size());
  std::vector<int16_t> w(b.size() / 2);
  for (size_t i = 0; i < w.size(); ++i) w[i] = core::get16(&b[2 * i]);
  return w;
}

// A row image as the row file holds it: next, previous, length, data bytes.
inline std::string row_image(int32_t next, int32_t prev, int16_t len, const std::string& data) {
  std::string s(10, '\0');
  core::put32(reinterpret_cast<uint8_t*>(&s[0]), next);
  core::put32(reinterpret_cast<uint8_t*>(&s[4]), prev);
  core::put16(reinterpret_cast<uint8_t*>(&s[8]), len);
  return s + data;
}

class RowTest : public bttest::BtTest {
 protected:
  void SetUp() override {
    BtTest::SetUp();
    core::bfinit();
    storage::reset_rowstore();
    storage::reset_catalog();
    qdtest::write_file(dir_.file("T2.QDF"), std::string(1, '\0'));
    int h = core::dopen("C:\\T2.QDF", core::kDbMode);
    ASSERT_GE(h, 0);
    storage::F2CTL.handle = static_cast<int16_t>(h);
    storage::F2CTL.end = 0;
    using namespace storage;
    RELTAB.count = 2;
    std::memcpy(RELTAB.name[1], "PARTS   ", 8);
    RELTAB.row_len[1] = 9;
    RELTAB.col_count[1] = 3;
    RELTAB.first_col[1] = 1;
    std::memcpy(RELTAB.name[2], "NOTES   ", 8);
    RELTAB.row_len[2] = 2048 + 1;
    RELTAB.col_count[2] = 2;
    RELTAB.first_col[2] = 4;
    ATTTAB.count = 5;
    column(1, "ID", 1, values::kInteger, 1);
    column(2, "NAME", 3, values::kText, 6);
    column(3, "PRICE", 6, values::kDouble, 1);
    column(4, "ID", 1, values::kInteger, 1);
    column(5, "BODY", 3, values::kVarText, 1);
    btinit(ATTTAB.root[1]);
    btinit(ATTTAB.root[2]);
    btinit(ATTTAB.root[4]);
    ASSERT_EQ(core::DBSTAT, 0);
  }
  void TearDown() override {
    if (storage::F2CTL.handle >= 0) (void)core::dclose(storage::F2CTL.handle);
    storage::F2CTL.handle = -1;
    BtTest::TearDown();
  }
  // The row file replaced by `bytes`, every window empty, the catalog's
  // end address `end`.
  void use_row_file(const std::string& bytes, int32_t end) {
    using namespace storage;
    (void)core::dclose(F2CTL.handle);
    qdtest::write_file(dir_.file("T2.QDF"), bytes);
    for (int w = 1; w <= kWindows; ++w) {
      F2CTL.start[w] = 0;
      F2CTL.length[w] = 0;
      F2CTL.dirty_start[w] = 0;
      F2CTL.dirty_length[w] = 0;
    }
    int h = core::dopen("C:\\T2.QDF", core::kDbMode);
    ASSERT_GE(h, 0);
    F2CTL.handle = static_cast<int16_t>(h);
    F2CTL.end = end;
  }
  static void column(int c, const char* name, int wp, int type, int len) {
    using namespace storage;
    std::memset(ATTTAB.name[c], ' ', 8);
    std::memcpy(ATTTAB.name[c], name, std::strlen(name));
    ATTTAB.word_pos[c] = static_cast<int16_t>(wp);
    ATTTAB.type[c] = static_cast<int16_t>(type);
    ATTTAB.length[c] = static_cast<int16_t>(len);
    ATTTAB.root[c] = 0;
  }
  // Loads the row at `address` into window 3; its data position there.
  static int hold(int32_t address) {
    using namespace storage;
    int32_t a = address;
    int pos = 0, words = 0;
    ROWWRK.current = address;
    getrow(3, a, pos, words);
    EXPECT_EQ(core::DBSTAT, 0);
    return pos;
  }
  // The index key of column c of a row of words w.
  static int32_t key_of(int c, const std::vector<int16_t>& w) {
    uint8_t v[4096];
    int n = storage::rowval(w.data(), static_cast<int>(w.size()), c, v);
    return storage::bthash(v, c, n);
  }
  // Appends a row to a table the way callers do, filing its indexes.
  int32_t add(int t, const std::vector<int16_t>& w) {
    using namespace storage;
    addrow(1, RELTAB.last_row[t], w.data(), static_cast<int>(w.size()));
    EXPECT_EQ(core::DBSTAT, 0);
    int32_t a = RELTAB.last_row[t];
    if (RELTAB.first_row[t] == 0) RELTAB.first_row[t] = a;
    ++RELTAB.row_count[t];
    int fc = RELTAB.first_col[t];
    for (int c = fc; c < fc + RELTAB.col_count[t]; ++c) {
      if (ATTTAB.root[c] <= 0) continue;
      btadd(key_of(c, w), a, c);
      EXPECT_EQ(core::DBSTAT, 0);
    }
    return a;
  }
  struct Got {
    int32_t address;
    std::vector<int16_t> words;
  };
  // Walks a table's chain (at most `bound` rows); DBSTAT is left as the
  // walk ended.
  std::vector<Got> walk_rows(int t, int window = 2, int bound = 100000) {
    using namespace storage;
    std::vector<Got> out;
    int32_t a = RELTAB.first_row[t];
    ROWWRK.current = a;
    for (int k = 0; k < bound; ++k) {
      int pos = 0, words = 0;
      getrow(window, a, pos, words);
      if (core::DBSTAT != 0) break;
      if (words == 0 && a == 0) continue;
      Got g;
      g.address = ROWWRK.current;
      g.words.assign(core::POOL + pos, core::POOL + pos + words);
      out.push_back(g);
      ROWWRK.current = a;
    }
    return out;
  }
};

}  // namespace rowtest
