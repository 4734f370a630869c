// The database check on the sample database: clean when healthy, and one
// problem line of its own for each damage made by changing chosen bytes.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "storage/btree/btree.h"
#include "storage/files/dbfile.h"
#include "storage/systables/systab.h"
#include "storage/check/dbchk.h"
#include "support/sampledb.h"
#include "storage/db_fixture.h"
#include "core/le.h"
#include "storage/files/scramble.h"

namespace {

using storage::ChkRpt;
using storage::DbImage;

// Builds a sample database, reads its three files into one image in memory, and runs the database
// check on altered copies of it. SetUp fills healthy_ anew for each test; a test copies it,
// overwrites bytes at known record offsets and searches the problem lines for the expected text.
// In the image, file[1] is the catalog, file[2] the row file and file[3] the index file. The
// offset helpers rely on the sample's four tables, so a change to the sample must be carried into
// them. The last two tests exercise dbchk_open itself: its sharing, its refusals and a missing
// index file.
class DbChkTest : public dbtest::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    qdtest::SampleDb s;
    ASSERT_TRUE(qdtest::build_sample_db("SAMPLE", s));
    std::string why;
    ASSERT_TRUE(storage::dbchk_open("SAMPLE", 6, healthy_, why)) << why;
    // The image is a copy in memory, so the files can be released at once; while they are held, an
    // open for writing fails.
    storage::dbchk_close();
  }

  // The check of an image; the catalog records then describe it.
  static ChkRpt check(const DbImage& img, bool* usable = nullptr) {
    ChkRpt r;
    std::string why;
    bool ok = storage::dbchk(img, r, why);
    // The return value tells whether the image could be checked at all. Problems found in a usable
    // image go into r.problems and still give true.
    if (usable != nullptr) *usable = ok;
    return r;
  }

  // Matches part of a line, so an expected text may leave out the beginning, as the list loop case
  // does.
  static bool has(const ChkRpt& r, const std::string& text) {
    for (const std::string& p : r.problems)
      if (p.find(text) != std::string::npos) return true;
    return false;
  }
  static std::string all(const ChkRpt& r) {
    std::string s;
    for (const std::string& p : r.problems) s += p + "\n";
    return s;
  }

  DbImage healthy_;
};

void set32(std::vector<uint8_t>& f, size_t at, int32_t v) { core::put32(f.data() + at, v); }
void set16(std::vector<uint8_t>& f, size_t at, int v) { core::put16(f.data() + at, v); }
int32_t get32(const std::vector<uint8_t>& f, size_t at) { return core::get32(f.data() + at); }
int get16(const std::vector<uint8_t>& f, size_t at) { return core::get16(f.data() + at); }

constexpr size_t kTableRec = 1217;  // table record 1 in the catalog file
// Table records are 42 bytes and numbered from 1: table 2 starts at 1217 + 42 = 1259.
size_t table_rec(int t) { return kTableRec + 42 * static_cast<size_t>(t - 1); }
// Column records of 18 bytes follow the last table record. With four tables, column 1 is at 1217 +
// 168 = 1385 and column 2 at 1403. The 4 must equal the sample's table count.
size_t column_rec(int c) { return kTableRec + 42 * 4 + 18 * static_cast<size_t>(c - 1); }
// Offset of a row's header in the row file.
size_t row_at(int32_t address) { return static_cast<size_t>(address - 1); }
// Nodes are 512 bytes and numbered from 1, so node 3 starts at 1024.
size_t node_at(int32_t node) { return static_cast<size_t>(node - 1) * 512; }

// The leftmost leaf of an index, from its root.
int32_t leftmost_leaf(const std::vector<uint8_t>& idx, int32_t node) {
  // The limit of six levels ends the descent even if the child links form a loop.
  for (int depth = 0; depth < 6; ++depth) {
    // The field at offset 4 of the first entry is negative when it names a child: -5 leads to node
    // 5. Zero or more means that the node is a leaf.
    int32_t p = get32(idx, node_at(node) + 4);
    if (p >= 0) return node;
    node = -p;
  }
  return node;
}

TEST_F(DbChkTest, HealthySampleChecksClean) {
  ChkRpt r = check(healthy_);
  EXPECT_EQ(r.problem_count, 0) << all(r);
  EXPECT_EQ(r.tables, 4);
  EXPECT_EQ(r.rows, 3000 + 35 + 6 + 1);
  // Four indexes of ITEMS and two of PEOPLE, one entry per live row each.
  EXPECT_EQ(r.entries, 4 * 3000 + 2 * 35);
}

// The facts about the healthy image the damage table needs.
struct Facts {
  // Copied out of the report, because the damage cases refer to rows by their place in the chain.
  std::vector<int32_t> items, people;  // live row addresses in chain order
  int32_t id_root = 0, name_root = 0;
  int32_t last_items = 0;
  int32_t compcols = 0;  // the COMPCOLS row
};

TEST_F(DbChkTest, EachDamageGivesItsOwnProblemLine) {
  ChkRpt base = check(healthy_);
  ASSERT_EQ(base.problem_count, 0) << all(base);
  Facts k;
  for (const auto& lr : base.live[1]) k.items.push_back(lr.address);
  for (const auto& lr : base.live[2]) k.people.push_back(lr.address);
  k.id_root = storage::ATTTAB.root[1];
  k.name_root = storage::ATTTAB.root[2];
  k.last_items = k.items.back();
  ASSERT_EQ(base.live[4].size(), 1u);
  k.compcols = base.live[4][0].address;
  ASSERT_GT(k.id_root, 0);
  auto n = [](int32_t v) { return std::to_string(v); };

  struct Case {
    const char* what;
    std::function<void(DbImage&)> damage;
    std::string expect;
  };
  const int32_t r10 = k.items[10], r2 = k.items[2], r100 = k.items[100];
  const int32_t leaf = leftmost_leaf(healthy_.file[3], k.id_root);
  const int32_t first_id_row = get32(healthy_.file[3], node_at(leaf) + 4);
  const int32_t name_leaf = leftmost_leaf(healthy_.file[3], k.name_root);
  // The list-allocation position: the list field of the NAME root's end
  // entry, the next free list item (node x 256 + item).
  size_t alloc_at = 0;
  for (size_t i = 0; i < 42 && alloc_at == 0; ++i)
    if (get32(healthy_.file[3], node_at(k.name_root) + 12 * i) == storage::kBtSentinel)
      alloc_at = node_at(k.name_root) + 12 * i + 8;
  ASSERT_NE(alloc_at, 0u);
  const int32_t alloc = get32(healthy_.file[3], alloc_at);
  ASSERT_GT(alloc & 255, 1) << "the last item handed out is in the same list node";
  const std::vector<Case> cases = {
      {"cut chain", [&](DbImage& d) { set32(d.file[2], row_at(r10), 0); },
       "table ITEMS: the chain ends at row " + n(r10) + " but the catalog's last row is " + n(k.last_items)},
      {"row linked to itself", [&](DbImage& d) { set32(d.file[2], row_at(r10), r10); },
       "table ITEMS: the chain goes back from row " + n(r10) + " to row " + n(r10) + " (a loop)"},
      {"two equal keys side by side",
       [&](DbImage& d) { set32(d.file[3], node_at(leaf) + 12, get32(d.file[3], node_at(leaf))); },
       "index ITEMS.ID: keys out of order in node " + n(leaf) + " at entry 2"},
      {"a list item at exactly the allocation position",
       [&](DbImage& d) { set32(d.file[3], alloc_at, alloc - 1); },
       ", past the allocation position"},
      {"loop", [&](DbImage& d) { set32(d.file[2], row_at(r10), r2); },
       "table ITEMS: the chain goes back from row " + n(r10) + " to row " + n(r2) + " (a loop)"},
      {"wrong row count", [&](DbImage& d) { set32(d.file[1], table_rec(1) + 28, 3001); },
       "table ITEMS: 3000 live rows found, the catalog counts 3001"},
      {"index entry at a deleted row",
       [&](DbImage& d) {
         set16(d.file[2], row_at(r100) + 8, -get16(d.file[2], row_at(r100) + 8));
         set32(d.file[1], table_rec(1) + 28, 2999);
       },
       "index ITEMS.ID: the index lists row " + n(r100) + ", which is a deleted row"},
      {"missing index entry",
       [&](DbImage& d) {
         set32(d.file[3], node_at(leaf) + 4, 0);
         set32(d.file[3], node_at(leaf) + 8, -1);
       },
       "index ITEMS.ID: row " + n(first_id_row) + " is missing from the index"},
      {"keys out of order",
       [&](DbImage& d) {
         int32_t k1 = get32(d.file[3], node_at(leaf)), k2 = get32(d.file[3], node_at(leaf) + 12);
         set32(d.file[3], node_at(leaf), k2);
         set32(d.file[3], node_at(leaf) + 12, k1);
       },
       "index ITEMS.ID: keys out of order in node " + n(leaf) + " at entry 2"},
      {"row in two chains", [&](DbImage& d) { set32(d.file[2], row_at(k.last_items), k.people[0]); },
       "table PEOPLE: row " + n(k.people[0]) + " is also in the chain of table ITEMS"},
      {"wrong back link", [&](DbImage& d) { set32(d.file[2], row_at(k.items[5]) + 4, 1); },
       "table ITEMS: row " + n(k.items[5]) + " links back to 1 instead of row " + n(k.items[4])},
      {"row longer than a row", [&](DbImage& d) { set16(d.file[2], row_at(r10) + 8, 4098); },
       "table ITEMS: row " + n(r10) + " has the length 4098 (at most 4096 bytes)"},
      {"row past the end of the file", [&](DbImage& d) { set16(d.file[2], row_at(k.items.back()) + 8, 4096); },
       "table ITEMS: row " + n(k.items.back()) + " runs past the end of the row file"},
      {"81 tables", [&](DbImage& d) { set16(d.file[1], 50, 81); },
       "catalog: the header gives 81 tables (0..80 allowed)"},
      {"child outside the file", [&](DbImage& d) { set32(d.file[3], node_at(k.id_root) + 4, -60000); },
       "names node 60000, outside the index file"},
      {"child loop", [&](DbImage& d) { set32(d.file[3], node_at(k.id_root) + 4, -k.id_root); },
       "index ITEMS.ID: node " + n(k.id_root) + " is reached twice (a loop in the tree)"},
      {"list loop",
       [&](DbImage& d) {
         int32_t first = get32(d.file[3], node_at(name_leaf) + 8);
         int32_t ln = first >> 8, item = first & 255;
         set32(d.file[3], node_at(ln) + 8 * static_cast<size_t>(item - 1), first);
       },
       "(a loop, or shared with another list)"},
      {"columns outside the column catalog", [&](DbImage& d) { set16(d.file[1], table_rec(3) + 26, 30); },
       "table TYPES: its columns 12..41 lie outside the column catalog (1..25)"},
      {"overlapping columns", [&](DbImage& d) { set16(d.file[1], column_rec(2) + 8, 2); },
       "table ITEMS: two columns share row words 2..2"},
      {"unknown type", [&](DbImage& d) { set16(d.file[1], column_rec(3) + 10, 9); },
       "table ITEMS, column PRICE: unknown type code 9"},
      {"row file cut short", [&](DbImage& d) { d.file[2].resize(d.file[2].size() - 100); },
       "catalog: the row file should hold " + n(static_cast<int32_t>(healthy_.file[2].size())) + " bytes but has " +
           n(static_cast<int32_t>(healthy_.file[2].size()) - 100)},
      {"unreadable password",
       [&](DbImage& d) { d.file[1][table_rec(2) + 8] = static_cast<uint8_t>(storage::SCRKEY.key[0] ^ 1); },
       "table PEOPLE: the read password cannot be read"},
      {"COMPCOLS row naming an unknown column",
       [&](DbImage& d) { std::memcpy(d.file[2].data() + row_at(k.compcols) + 10 + 8, "NOSUCH  ", 8); },
       "COMPCOLS: row " + n(k.compcols) + " names the column NOSUCH, which table ITEMS does not have"},
      {"computed column without its COMPCOLS row",
       [&](DbImage& d) { std::memcpy(d.file[2].data() + row_at(k.compcols) + 10 + 8, "NOSUCH  ", 8); },
       "table ITEMS, column TOTAL: a computed column without its row in COMPCOLS"},
      {"COMPCOLS row of a table that does not exist",
       [&](DbImage& d) { std::memcpy(d.file[2].data() + row_at(k.compcols) + 10, "GONE    ", 8); },
       "COMPCOLS: row " + n(k.compcols) + " names the table GONE, which does not exist"},
      {"COMPCOLS row naming a plain column",
       [&](DbImage& d) { std::memcpy(d.file[2].data() + row_at(k.compcols) + 10 + 8, "PRICE   ", 8); },
       "COMPCOLS: row " + n(k.compcols) + " names the column ITEMS.PRICE, which is not a computed column"},
      {"COMPCOLS with another layout", [&](DbImage& d) { set16(d.file[1], column_rec(21) + 10, 1); },
       "COMPCOLS: the columns are not those of the expression table"},
      {"index root outside the file", [&](DbImage& d) { set32(d.file[1], column_rec(9) + 14, 99999); },
       "table PEOPLE, column PID: the index root 99999 is not a node of the index file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DbImage d = healthy_;
    c.damage(d);
    bool usable = false;
    ChkRpt r = check(d, &usable);
    EXPECT_TRUE(usable);
    EXPECT_TRUE(has(r, c.expect)) << "want: " << c.expect << "\ngot:\n" << all(r);
  }
}

TEST_F(DbChkTest, RowsCountedWithoutAFirstRowAreOneProblemOfTheCatalog) {
  DbImage d = healthy_;
  set32(d.file[1], table_rec(1) + 32, 0);  // ITEMS: no first and no last row,
  set32(d.file[1], table_rec(1) + 36, 0);  // 3,000 rows counted
  ChkRpt r = check(d);
  EXPECT_TRUE(has(r, "table ITEMS: the catalog counts 3000 rows but names no first row")) << all(r);
  // The walk finds no row, but the count is told once, by the catalog.
  EXPECT_FALSE(has(r, "live rows found")) << all(r);
}

TEST_F(DbChkTest, ACatalogWithTheShortSettingsRecordChecksClean) {
  // The 102-byte settings record of older databases: the catalogs follow
  // it 18 bytes earlier, and the header says so.
  DbImage d = healthy_;
  std::vector<uint8_t>& f = d.file[1];
  f.erase(f.begin() + 1097 + 102, f.begin() + 1097 + 120);
  set16(f, 18 + 2 * 2, 102);                    // section 2's length
  set16(f, 2 + 2 * 6, get16(f, 2 + 2 * 6) - 18);  // the table catalog's start
  set16(f, 2 + 2 * 7, get16(f, 2 + 2 * 7) - 18);  // the column catalog's start
  ChkRpt r = check(d);
  EXPECT_EQ(r.problem_count, 0) << all(r);
  EXPECT_EQ(r.tables, 4);
  // 18 bytes more after the column catalog are told.
  f.insert(f.end(), 18, 0);
  EXPECT_TRUE(has(check(d), "catalog: 18 bytes follow the column catalog"));
}

// A computed column has exactly one COMPCOLS row; a second copy of it is
// one problem that counts two.
TEST_F(DbChkTest, TwoCompcolsRowsForOneComputedColumnAreOneProblem) {
  dir_.damaged_on_purpose();  // damaged on purpose
  ChkRpt base = check(healthy_);
  ASSERT_EQ(base.live[4].size(), 1u);
  const storage::LiveRow row = base.live[4][0];
  std::vector<int16_t> words(static_cast<size_t>(row.words));
  std::memcpy(words.data(), healthy_.file[2].data() + row.data, 2 * words.size());
  ASSERT_EQ(storage::dbopen("SAMPLE", 6), 0);
  ASSERT_EQ(storage::sysadd(1, 4, words.data(), row.words), 0);
  storage::dbclos();
  DbImage twice;
  std::string why;
  ASSERT_TRUE(storage::dbchk_open("SAMPLE", 6, twice, why)) << why;
  storage::dbchk_close();
  ChkRpt r = check(twice);
  EXPECT_EQ(r.problem_count, 1) << all(r);
  EXPECT_TRUE(has(r, "table ITEMS, column TOTAL: 2 rows in COMPCOLS (one expected)")) << all(r);
}

// A row whose next link names itself is one loop, told once.
TEST_F(DbChkTest, ARowLinkedToItselfIsOneLoopProblem) {
  ChkRpt base = check(healthy_);
  ASSERT_GT(base.live[1].size(), 10u);
  const int32_t r = base.live[1][10].address;
  DbImage d = healthy_;
  set32(d.file[2], row_at(r), r);
  ChkRpt got = check(d);
  int loops = 0;
  for (const std::string& p : got.problems)
    if (p.find("(a loop)") != std::string::npos) ++loops;
  EXPECT_EQ(loops, 1) << all(got);
}

// The report keeps the first kMaxListed lines and counts the rest.
TEST_F(DbChkTest, TheReportListsUpToItsLimitAndCountsTheRest) {
  for (int extra : {0, 1}) {
    SCOPED_TRACE(extra);
    ChkRpt r;
    for (int i = 0; i < storage::kMaxListed + extra; ++i) r.add("problem " + std::to_string(i));
    EXPECT_EQ(r.problems.size(), static_cast<size_t>(storage::kMaxListed));
    EXPECT_EQ(r.problem_count, storage::kMaxListed + extra);
    EXPECT_EQ(r.problems.back(), "problem " + std::to_string(storage::kMaxListed - 1));
  }
}

TEST_F(DbChkTest, ExactLimitsAreAccepted) {
  // 4,096 bytes is the longest row: accepted where the file holds it.
  // 80 tables is the most the header may give.
  DbImage d = healthy_;
  set16(d.file[1], 50, 80);
  ChkRpt r = check(d);
  EXPECT_FALSE(has(r, "tables (0..80 allowed)")) << all(r);
  // The header passes, but 80 records would need 1217 + 80 * 42 = 4577 bytes, more than the
  // sample's catalog has. The complaint moves from the count to the file size.
  EXPECT_TRUE(has(r, "the table catalog runs past the end of the catalog file"));
  // A TEXT length of 4,096 characters is the longest; 4,097 is refused.
  for (int len : {4096, 4097}) {
    SCOPED_TRACE(len);
    DbImage t = healthy_;
    set16(t.file[1], column_rec(14) + 12, len);
    ChkRpt rt = check(t);
    // One comparison covers both rounds: the line must be absent for 4096 and present for 4097.
    EXPECT_EQ(has(rt, "the TEXT length " + std::to_string(len) + " is outside 1..4096"), len == 4097) << all(rt);
  }
}

TEST_F(DbChkTest, CatalogWithoutFormatMarkCannotBeUsed) {
  // Two images: one of full length with its first byte changed, and one cut to 55 bytes.
  for (size_t keep : {healthy_.file[1].size(), static_cast<size_t>(55)}) {
    DbImage d = healthy_;
    if (keep == d.file[1].size()) d.file[1][0] = 0x36;
    else d.file[1].resize(keep);
    ChkRpt r;
    std::string why;
    // Here the check itself is refused and gives its reason in why, unlike the damages above,
    // which leave the image usable.
    EXPECT_FALSE(storage::dbchk(d, r, why));
    EXPECT_FALSE(why.empty());
  }
}

// Bytes anywhere in the three files: the walk ends, whatever they hold.
TEST_F(DbChkTest, ScatteredDamageNeverCrashesOrHangs) {
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (int round = 0; round < 60; ++round) {
    DbImage d = healthy_;
    for (int k = 0; k < 40; ++k) {
      int which = 1 + static_cast<int>(next() % 3);
      std::vector<uint8_t>& f = d.file[which];
      if (f.empty()) continue;
      f[next() % f.size()] = static_cast<uint8_t>(next() >> 16);
    }
    ChkRpt r;
    std::string why;
    (void)storage::dbchk(d, r, why);
  }
}

TEST_F(DbChkTest, OpenReadsWithoutChangingAndDeniesWriters) {
  std::string before[4];
  for (int dgt = 1; dgt <= 3; ++dgt) before[dgt] = file("SAMPLE" + std::to_string(dgt) + ".QDF");
  DbImage img;
  std::string why;
  ASSERT_TRUE(storage::dbchk_open("SAMPLE", 6, img, why)) << why;
  // While it is open nobody may write the files; reading is allowed.
  EXPECT_LT(core::dopen("SAMPLE2.QDF", host::kAccessReadWrite | host::kShareDenyNone), 0);
  int h = core::dopen("SAMPLE2.QDF", host::kAccessRead | host::kShareDenyNone);
  EXPECT_GE(h, 0);
  if (h >= 0) (void)core::dclose(h);
  storage::dbchk_close();
  for (int dgt = 1; dgt <= 3; ++dgt) {
    EXPECT_EQ(file("SAMPLE" + std::to_string(dgt) + ".QDF"), before[dgt]);
    EXPECT_EQ(std::string(img.file[dgt].begin(), img.file[dgt].end()), before[dgt]);
  }
  int w = core::dopen("SAMPLE2.QDF", host::kAccessReadWrite | host::kShareDenyNone);
  EXPECT_GE(w, 0);  // free again after the close
  if (w >= 0) (void)core::dclose(w);
}

TEST_F(DbChkTest, OpenReasons) {
  dir_.damaged_on_purpose();  // damaged on purpose
  DbImage img;
  std::string why;
  EXPECT_FALSE(storage::dbchk_open("NOSUCH", 6, img, why));
  EXPECT_NE(why.find("does not exist"), std::string::npos) << why;
  EXPECT_FALSE(storage::dbchk_open("SALES.DAT", 9, img, why));
  EXPECT_NE(why.find("not a database name"), std::string::npos) << why;
  // A missing index file reads as empty, and is not created.
  ASSERT_EQ(std::remove(host_file("SAMPLE3.QDF").c_str()), 0);
  ASSERT_TRUE(storage::dbchk_open("SAMPLE", 6, img, why)) << why;
  storage::dbchk_close();
  EXPECT_FALSE(img.present[3]);
  EXPECT_FALSE(exists("SAMPLE3.QDF"));
  ChkRpt r = check(img);
  EXPECT_TRUE(has(r, "catalog: the index file should hold")) << all(r);
}

// A COMPCOLS row whose table name is blank (blanks or zero bytes) is kept
// for the next table that saves a column of its name, and serves the
// computed column of that name that has no row of its own; a row whose
// column name is blank names no column.
TEST_F(DbChkTest, BlankNamesInACompcolsRow) {
  ChkRpt base = check(healthy_);
  ASSERT_EQ(base.live[4].size(), 1u);
  const int32_t row = base.live[4][0].address;
  const size_t rel = row_at(row) + 10, att = rel + 8;
  const std::vector<std::string> no_column = {
      "COMPCOLS: row " + std::to_string(row) + " names no column",
      "table ITEMS, column TOTAL: a computed column without its row in COMPCOLS"};
  struct Case {
    const char* what;
    size_t field;
    char fill;
    std::vector<std::string> problems;
  } cases[] = {
      {"table name of blanks", rel, ' ', {}},
      {"table name of zero bytes", rel, '\0', {}},
      {"column name of blanks", att, ' ', no_column},
      {"column name of zero bytes", att, '\0', no_column},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DbImage d = healthy_;
    std::memset(d.file[2].data() + c.field, c.fill, 8);
    ChkRpt r = check(d);
    EXPECT_EQ(r.problems, c.problems) << all(r);
  }
}

}  // namespace
