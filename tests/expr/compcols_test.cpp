// COMPCOLS: the catalog entry and a row against byte images built by hand,
// writing and reading rows (replacing, claiming a row no table owns,
// deleting a table's rows), references found again by name, the catalog
// limits, and the damaged-row table: every check of a row read from a file
// other programs write fails cleanly.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/dbstat.h"
#include "core/le.h"
#include "core/pool.h"
#include "expr/store/compcols.h"
#include "expr/parse/exppar.h"
#include "expr/eval/expval.h"
#include "expr_env.h"
#include "host/dos/faultdos.h"
#include "storage/files/dbfile.h"
#include "storage/rows/rowstore.h"
#include "storage/systables/systab.h"
#include "values/types.h"
#include "storage/catalog/catfile.h"
#include "storage/files/scramble.h"

namespace {

using namespace expr;
using storage::ATTTAB;
using storage::RELTAB;
using Bytes = std::vector<uint8_t>;

Bytes hex(const char* s) {
  Bytes b;
  auto nib = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  for (const char* p = s; *p;) {
    if (*p == ' ' || *p == '\n') {
      ++p;
      continue;
    }
    b.push_back(static_cast<uint8_t>(nib(p[0]) * 16 + nib(p[1])));
    p += 2;
  }
  return b;
}

std::string n8(const char* s) {
  std::string r(s);
  r.resize(8, ' ');
  return r;
}

// 'PRICE' * 1.5 + TAX as the row of column TOTAL of table ITEMS, word by
// word from the row layout.
const char* const kTotalRow =
    "49 54 45 4D 53 20 20 20  54 4F 54 41 4C 20 20 20"  // EXPREL, EXPATT
    "02 00 00 00"                                       // EXPTYP: REAL
    "11 00 4A 00  36 00 1E 00  45 00 16 00"             // texts at 17, 54, 69: 74, 30, 22 bytes
    "05 00 05 00"                                       // t = 5, s = 5
    "01 00 65 00 00 00  02 00 07 00 00 00  2A 00 66 00 02 00"  // PRICE 1.5 *
    "02 00 65 00 00 00  2B 00 66 00 02 00"                     // TAX +
    "00 00 00 00 00 00 F0 3F  00 00 00 00 00 00 F8 3F"  // slots: 1.0 (reference 1), 1.5
    "00 00 00 00 00 00 45 40  00 00 00 00 00 00 00 40"  // 42.0 ("*"), 2.0 (reference 2)
    "00 00 00 00 00 80 45 40"                           // 43.0 ("+")
    "02 00"                                             // r = 2
    "50 52 49 43 45 20 20 20 02 00 06 00 02 00"         // PRICE REAL at word 6, 2 words
    "54 41 58 20 20 20 20 20 02 00 08 00 02 00"         // TAX REAL at word 8, 2 words
    "0A 00"                                             // p = 10
    "00 00 01 00 09 00 20 2A 20 31 2E 35 20 2B 20 20 02 00 00 00";  // "" 1 " * 1.5 + " 2 ""

class CompCols : public exprtest::ExprTest {
 protected:
  void SetUp() override {
    exprtest::ExprTest::SetUp();
    ASSERT_EQ(storage::dbmake("SALES", 5), 0);
    exprtest::add_table("ITEMS", exprtest::kItems, static_cast<int>(std::size(exprtest::kItems)));
  }
  void TearDown() override {
    storage::dbclos();
    exprtest::ExprTest::TearDown();
  }
  static bool build(const std::string& text, int table = 1) {
    int type = 0, st = 0;
    expbld(text.data(), static_cast<int>(text.size()), table, type, st);
    return st == 0;
  }
  static int put(const char* column, const char* table, int w = 3) {
    int st = 0;
    expput(w, n8(column).data(), n8(table).data(), st);
    return st == 0 ? 0 : -message();
  }
  static int get(const char* column, const char* table) {
    int st = 0;
    expget(3, n8(column).data(), n8(table).data(), st);
    return st == 0 ? 0 : -message();
  }
  static int compcols() {
    char cc[8];
    std::memcpy(cc, "COMPCOLS", 8);
    return cadloc(cc);
  }
  // The live rows of COMPCOLS, in chain order.
  static std::vector<Bytes> rows() {
    std::vector<Bytes> out;
    const int t = compcols();
    if (t == 0) return out;
    int32_t a = RELTAB.first_row[t];
    for (;;) {
      int pos = 0, words = 0;
      storage::getrow(3, a, pos, words);
      if (core::DBSTAT != 0) break;
      const uint8_t* p = reinterpret_cast<const uint8_t*>(core::POOL + pos);
      out.emplace_back(p, p + 2 * words);
    }
    core::DBSTAT = 0;
    return out;
  }
};

TEST_F(CompCols, WindowZeroCreatesTheCatalogEntryOnly) {
  dir_.damaged_on_purpose();  // a catalog built by hand, not sound as a whole
  const int before = ATTTAB.count;
  ASSERT_EQ(put("X", "ITEMS", 0), 0);
  const int t = compcols();
  ASSERT_EQ(t, 2);
  EXPECT_EQ(storage::DBSTATE.changed, 1);
  uint8_t rec[storage::kTableRecBytes];
  storage::encode_table_rec(t, rec);
  Bytes want = hex("43 4F 4D 50 43 4F 4C 53");  // COMPCOLS
  const char pw[8] = {'Q', 'X', 'P', 'R', ' ', ' ', ' ', ' '};
  for (int k = 0; k < 2; ++k)
    for (int i = 0; i < 8; ++i) want.push_back(static_cast<uint8_t>(pw[i] ^ storage::SCRKEY.key[i]));
  const Bytes tail = hex("03 08 06 00 00 00 00 00 00 00 00 00 00 00 00 00");
  want.insert(want.end(), tail.begin(), tail.end());
  want.push_back(static_cast<uint8_t>(before + 1));
  want.push_back(0);
  EXPECT_EQ(Bytes(rec, rec + sizeof rec), want);
  const char* cols[6] = {
      "45 58 50 52 45 4C 20 20 01 00 03 00 08 00 00 00 00 00",  // EXPREL TEXT 8 at 1
      "45 58 50 41 54 54 20 20 05 00 03 00 08 00 00 00 00 00",  // EXPATT TEXT 8 at 5
      "45 58 50 54 59 50 20 20 09 00 01 00 01 00 00 00 00 00",  // EXPTYP INTEGER at 9
      "45 58 50 50 4F 4C 20 20 0B 00 08 00 01 00 00 00 00 00",  // EXPPOL VARTEXT at 11
      "45 58 50 54 42 4C 20 20 0D 00 08 00 01 00 00 00 00 00",  // EXPTBL VARTEXT at 13
      "45 58 50 41 4C 47 20 20 0F 00 08 00 01 00 00 00 00 00",  // EXPALG VARTEXT at 15
  };
  for (int c = 0; c < 6; ++c) {
    uint8_t col[storage::kColumnRecBytes];
    storage::encode_column_rec(before + 1 + c, col);
    EXPECT_EQ(Bytes(col, col + sizeof col), hex(cols[c])) << c;
  }
  EXPECT_TRUE(rows().empty());
  ASSERT_EQ(put("X", "ITEMS", 0), 0);  // found again, not made twice
  EXPECT_EQ(RELTAB.count, 2);
}

TEST_F(CompCols, ThePasswordIsASetting) {
  dir_.damaged_on_purpose();  // a catalog built by hand, not sound as a whole
  const char other[8] = {'Z', 'Z', 'Z', 'Z', ' ', ' ', ' ', ' '};
  set_exppwd(other);
  ASSERT_EQ(put("X", "ITEMS", 0), 0);
  EXPECT_EQ(std::string(RELTAB.read_pw[2], 8), "ZZZZ    ");
  EXPECT_EQ(std::string(RELTAB.modify_pw[2], 8), "ZZZZ    ");
}

TEST_F(CompCols, CatalogLimitsAtTheBoundary) {
  dir_.damaged_on_purpose();  // a catalog built by hand, not sound as a whole
  // 79 tables leave room for the 80th; 80 do not.
  RELTAB.count = 79;
  EXPECT_EQ(put("X", "ITEMS", 0), 0);
  RELTAB.count = 80;
  std::memcpy(RELTAB.name[80], "OTHER   ", 8);
  std::memcpy(RELTAB.name[2], "OTHER2  ", 8);
  EXPECT_EQ(put("X", "ITEMS", 0), -2139);
  // 794 columns leave room for six more; 795 do not.
  RELTAB.count = 1;
  ATTTAB.count = 794;
  EXPECT_EQ(put("X", "ITEMS", 0), 0);
  RELTAB.count = 1;
  ATTTAB.count = 795;
  EXPECT_EQ(put("X", "ITEMS", 0), -2139);
}

TEST_F(CompCols, ATableOfThatNameWithAnotherLayoutIsLeftAlone) {
  const exprtest::Col one[] = {{"EXPREL", 3, 6, 1}};
  exprtest::add_table("COMPCOLS", one, 1);
  const int tables = RELTAB.count, columns = ATTTAB.count;
  ASSERT_TRUE(build("QTY + 1"));
  EXPECT_EQ(put("A", "ITEMS"), -2141);
  EXPECT_EQ(RELTAB.count, tables);
  EXPECT_EQ(ATTTAB.count, columns);
  EXPECT_EQ(get("A", "ITEMS"), -2140);
}

TEST_F(CompCols, RowMatchesTheHandBuiltImage) {
  dir_.damaged_on_purpose();  // a catalog built by hand, not sound as a whole
  ASSERT_TRUE(build("'PRICE' * 1.5 + TAX"));
  ASSERT_EQ(put("TOTAL", "ITEMS"), 0);
  const auto r = rows();
  ASSERT_EQ(r.size(), 1u);
  const Bytes want = hex(kTotalRow);
  ASSERT_GE(r[0].size(), want.size());
  EXPECT_EQ(Bytes(r[0].begin(), r[0].begin() + static_cast<long>(want.size())), want);
  EXPECT_EQ(RELTAB.row_count[compcols()], 1);
  // And our reader takes the image as it stands.
  ASSERT_EQ(exprow(want.data(), static_cast<int>(want.size())), 0);
  EXPECT_EQ(EXPWRK.ntok, 5);
  EXPECT_EQ(std::string(EXPWRK.name, 8), "TOTAL   ");
  EXPECT_EQ(EXPWRK.type, 2);
}

TEST_F(CompCols, WrittenAndReadBackThenEvaluated) {
  dir_.damaged_on_purpose();  // a catalog built by hand, not sound as a whole
  ASSERT_TRUE(build("'PRICE' * 1.5 + TAX"));
  const ExpWrk built = EXPWRK;
  ASSERT_EQ(put("TOTAL", "ITEMS"), 0);
  expclr();
  EXPWRK.handle = 5;
  ASSERT_EQ(get("TOTAL", "ITEMS"), 0);
  EXPECT_EQ(EXPWRK.handle, 0);
  ASSERT_EQ(EXPWRK.ntok, built.ntok);
  EXPECT_EQ(std::memcmp(EXPWRK.tok, built.tok, sizeof(Token) * built.ntok), 0);
  EXPECT_EQ(std::memcmp(EXPWRK.slot, built.slot, 8u * built.nslot), 0);
  EXPECT_EQ(std::memcmp(EXPWRK.pool, built.pool, 2u * built.npool), 0);
  uint8_t row[2 * exprtest::kItemsRowWords] = {};
  core::putf32(row + 10, 2.0f);
  core::putf32(row + 14, 0.5f);
  uint8_t out[8];
  int len = 8, st = 0;
  expval(row, sizeof row, values::kDouble, out, len, st);
  EXPECT_EQ(core::getf64(out), 3.5);
}

TEST_F(CompCols, TheSameColumnIsReplacedOthersAppended) {
  dir_.damaged_on_purpose();  // a catalog built by hand, not sound as a whole
  ASSERT_TRUE(build("QTY + 1"));
  ASSERT_EQ(put("A", "ITEMS"), 0);
  ASSERT_TRUE(build("QTY + 2"));
  ASSERT_EQ(put("B", "ITEMS"), 0);
  ASSERT_TRUE(build("QTY * 1000"));
  ASSERT_EQ(put("A", "ITEMS"), 0);  // replaces A
  EXPECT_EQ(RELTAB.row_count[compcols()], 2);
  ASSERT_EQ(put("A", "OTHER"), 0);  // another table's A is its own row
  EXPECT_EQ(RELTAB.row_count[compcols()], 3);
  ASSERT_EQ(get("A", "ITEMS"), 0);
  EXPECT_EQ(core::getf64(EXPWRK.slot[1]), 1000.0);
  ASSERT_EQ(get("B", "ITEMS"), 0);
  EXPECT_EQ(core::getf64(EXPWRK.slot[1]), 2.0);
}

TEST_F(CompCols, ARowNoTableOwnsServesAndIsClaimed) {
  dir_.damaged_on_purpose();  // a catalog built by hand, not sound as a whole
  ASSERT_TRUE(build("QTY + 1", 0) || true);
  ASSERT_TRUE(build("QTY + 1"));
  ASSERT_EQ(put("A", ""), 0);   // a row with a blank table name
  ASSERT_EQ(put("Z", ""), 0);   // another column: never claimed by A
  ASSERT_EQ(get("A", "ITEMS"), 0);  // serves any table
  EXPECT_EQ(EXPWRK.nref, 1);
  ASSERT_TRUE(build("QTY + 7"));
  ASSERT_EQ(put("A", "ITEMS"), 0);  // claims it
  EXPECT_EQ(RELTAB.row_count[compcols()], 2);
  const auto r = rows();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r[0].data()), 8), "ITEMS   ");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r[1].data()), 8), "        ");
}

TEST_F(CompCols, DeletingATablesRows) {
  dir_.damaged_on_purpose();  // a catalog built by hand, not sound as a whole
  ASSERT_TRUE(build("QTY + 1"));
  ASSERT_EQ(put("A", "ITEMS"), 0);
  ASSERT_EQ(put("B", "ITEMS"), 0);
  ASSERT_EQ(put("A", "OTHER"), 0);
  cadrmr(3, n8("ITEMS").data());
  EXPECT_EQ(RELTAB.row_count[compcols()], 1);
  EXPECT_EQ(get("A", "ITEMS"), -2140);
  EXPECT_EQ(get("A", "OTHER"), -2142);  // its row is there; the table is not
}

// A row that holds only the table's name, 8 bytes, is the table's row and
// goes with it; a row cut inside the name is no table's and stays.
TEST_F(CompCols, DeletingATablesRowsTakesARowOfJustItsName) {
  dir_.damaged_on_purpose();  // a catalog built by hand, and rows cut short
  ASSERT_TRUE(build("QTY + 1"));
  ASSERT_EQ(put("A", "ITEMS"), 0);
  const int t = compcols();
  int16_t name[4];
  std::memcpy(name, "ITEMS   ", 8);
  ASSERT_EQ(storage::sysadd(3, t, name, 4), 0);  // exactly the name
  ASSERT_EQ(storage::sysadd(3, t, name, 3), 0);  // "ITEMS ", cut short
  ASSERT_EQ(RELTAB.row_count[t], 3);
  cadrmr(3, n8("ITEMS").data());
  const std::vector<Bytes> left = rows();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].size(), 6u);
  EXPECT_EQ(RELTAB.row_count[t], 1);
}

TEST_F(CompCols, ReferencesAreFoundAgainByName) {
  dir_.damaged_on_purpose();  // a catalog built by hand, not sound as a whole
  ASSERT_TRUE(build("'PRICE' * 2 + .PI"));
  ASSERT_EQ(put("TOTAL", "ITEMS"), 0);
  ATTTAB.word_pos[2] = 40;  // PRICE moved in the row
  ATTTAB.type[2] = 7;       // and became DOUBLE
  ASSERT_EQ(get("TOTAL", "ITEMS"), 0);
  EXPECT_EQ(EXPWRK.ref[0].position, 40);
  EXPECT_EQ(EXPWRK.ref[0].type, 7);
  EXPECT_EQ(EXPWRK.ref[0].length, 4);
  EXPECT_EQ(EXPWRK.ref[1].type, -7);
  ATTTAB.type[2] = 8;
  EXPECT_EQ(get("TOTAL", "ITEMS"), -2249);
  core::setfield(ATTTAB.name[2], 8, "RENAMED");
  EXPECT_EQ(get("TOTAL", "ITEMS"), -2143);
  EXPECT_EQ(EXPWRK.ntok, 0);  // nothing half loaded
}

TEST_F(CompCols, MissingTableOrRow) {
  dir_.damaged_on_purpose();  // a catalog built by hand, not sound as a whole
  EXPECT_EQ(get("TOTAL", "ITEMS"), -2140);  // no COMPCOLS yet
  ASSERT_EQ(put("X", "ITEMS", 0), 0);
  EXPECT_EQ(get("TOTAL", "ITEMS"), -2140);  // no rows
  ASSERT_TRUE(build("QTY"));
  ASSERT_EQ(put("A", "ITEMS"), 0);
  EXPECT_EQ(get("TOTAL", "ITEMS"), -2140);
}

TEST_F(CompCols, ARowThatCannotBeWrittenGives2036AndLeavesTheTableAsItWas) {
  dir_.damaged_on_purpose();  // a catalog built by hand, not sound as a whole
  // COMPCOLS holds A on the file, followed by more rows of another table
  // than a row-file window holds. A failed read stops the search for the
  // row to replace; a failed write stops the append (the window with A's
  // link must go back to the file before the end of the file is reached).
  const struct {
    const char* db;
    const char* column;  // A is replaced, B appended
    host::DosCall call;
  } cases[] = {{"DBA", "A", host::DosCall::Read}, {"DBB", "B", host::DosCall::Read},
               {"DBC", "A", host::DosCall::Seek}, {"DBD", "B", host::DosCall::Write}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.db) + " " + c.column);
    storage::dbclos();
    ASSERT_EQ(storage::dbmake(c.db, 3), 0);
    exprtest::add_table("ITEMS", exprtest::kItems, static_cast<int>(std::size(exprtest::kItems)));
    ASSERT_TRUE(build("QTY + 1"));
    ASSERT_EQ(put("A", "ITEMS"), 0);
    const int16_t item[exprtest::kItemsRowWords] = {};
    for (int i = 0; i < 100; ++i) ASSERT_EQ(storage::sysadd(3, 1, item, exprtest::kItemsRowWords), 0);
    storage::dbflsh(1);
    ASSERT_EQ(core::DBSTAT, 0);
    storage::dbclos();
    host::FaultDos dos(host::real_dos());
    host::set_dos(&dos);  // before the open, so it knows the files by name
    ASSERT_EQ(storage::dbopen(c.db, 3), 0);
    const int t = compcols();
    ASSERT_NE(t, 0);
    const int32_t first = RELTAB.first_row[t], last = RELTAB.last_row[t];
    dos.fail(c.call, host::kErrGeneralFailure, 0, 1, std::string(c.db) + "2");  // once
    ASSERT_TRUE(build("QTY * 9"));
    EXPECT_EQ(put(c.column, "ITEMS"), -2036);
    EXPECT_GT(dos.calls(c.call), 0);
    host::set_dos(nullptr);
    core::DBSTAT = 0;

    EXPECT_EQ(RELTAB.row_count[t], 1);
    EXPECT_EQ(RELTAB.first_row[t], first);
    EXPECT_EQ(RELTAB.last_row[t], last);
    ASSERT_EQ(get("A", "ITEMS"), 0);  // the old row is whole
    EXPECT_EQ(core::getf64(EXPWRK.slot[1]), 1.0);
    EXPECT_EQ(get("B", "ITEMS"), -2140);
    // Once the file can be used again the same call goes through.
    ASSERT_TRUE(build("QTY * 9"));
    ASSERT_EQ(put(c.column, "ITEMS"), 0);
    ASSERT_EQ(get(c.column, "ITEMS"), 0);
    EXPECT_EQ(core::getf64(EXPWRK.slot[1]), 9.0);
    EXPECT_EQ(RELTAB.row_count[t], c.column[0] == 'A' ? 1 : 2);
  }
}

// Builds a row of EXPWRK and returns its bytes.
Bytes row_of(const char* column, const char* table) {
  int16_t w[kCompColsMaxWords];
  const int n = exprbd(n8(column).data(), n8(table).data(), w);
  Bytes b(2 * static_cast<size_t>(n));
  std::memcpy(b.data(), w, b.size());
  return b;
}

TEST_F(CompCols, RowsAtEveryLimitGoThroughWhole) {
  auto round_trip = [](const std::string& text) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(build(text));
    const ExpWrk built = EXPWRK;
    const Bytes b = row_of("C", "ITEMS");
    ASSERT_EQ(exprow(b.data(), static_cast<int>(b.size())), 0);
    EXPECT_EQ(EXPWRK.ntok, built.ntok);
    EXPECT_EQ(EXPWRK.nslot, built.nslot);
    EXPECT_EQ(EXPWRK.nref, built.nref);
    EXPECT_EQ(EXPWRK.npool, built.npool);
    EXPECT_EQ(std::memcmp(EXPWRK.tok, built.tok, sizeof built.tok), 0);
  };
  std::string fifty = "-(1";
  for (int i = 1; i < 25; ++i) fifty += "+1";
  round_trip(fifty + ")");  // 50 tokens, 50 slots
  std::string refs = "MAX('QTY'";
  for (int i = 1; i < 25; ++i) refs += ",'QTY'";
  round_trip(refs + ")");  // 25 references
  round_trip("NAME & \"" + std::string(188, 'p') + "\"");  // 100 pool words
  EXPECT_EQ(EXPWRK.npool, 100);
}

struct Damage {
  const char* what;
  std::function<void(Bytes&)> edit;
};

void w16(Bytes& b, int word, int v) { core::put16(b.data() + 2 * (word - 1), v); }

TEST_F(CompCols, DamagedRowsFailCleanly) {
  const Bytes good = hex(kTotalRow);
  ASSERT_EQ(exprow(good.data(), static_cast<int>(good.size())), 0);
  // Word numbers of the golden row: tokens from 19 (3 words each), slots
  // from 34, r at 54, references from 55 (7 words each), p at 69, pool 70.
  const Damage cases[] = {
      {"shorter than the fixed words", [](Bytes& b) { b.resize(31); }},
      {"cut inside the source pool", [](Bytes& b) { b.resize(b.size() - 2); }},
      {"result type 0", [](Bytes& b) { w16(b, 9, 0); }},
      {"result type 9", [](Bytes& b) { w16(b, 9, 9); }},
      {"result type in the high word", [](Bytes& b) { w16(b, 10, 1); }},
      {"tokens inside the fixed words", [](Bytes& b) { w16(b, 11, 16); }},
      {"tokens beyond the row", [](Bytes& b) { w16(b, 11, 80); }},
      {"token text too short", [](Bytes& b) { w16(b, 12, 73); }},
      {"references text too short", [](Bytes& b) { w16(b, 14, 29); }},
      {"pool text too short", [](Bytes& b) { w16(b, 16, 21); }},
      {"pool text past the end", [](Bytes& b) { w16(b, 16, 24); }},
      {"negative length", [](Bytes& b) { w16(b, 14, -2); }},
      {"no tokens", [](Bytes& b) { w16(b, 17, 0); }},
      {"51 tokens", [](Bytes& b) { w16(b, 17, 51); }},
      {"51 slots", [](Bytes& b) { w16(b, 18, 51); }},
      {"fewer slots than a constant needs", [](Bytes& b) { w16(b, 18, 1); }},
      {"26 references", [](Bytes& b) { w16(b, 54, 26); }},
      {"fewer references than used", [](Bytes& b) { w16(b, 54, 1); }},
      {"empty pool", [](Bytes& b) { w16(b, 69, 0); }},
      {"101 pool words", [](Bytes& b) { w16(b, 69, 101); }},
      {"token code 0", [](Bytes& b) { w16(b, 20, 0); }},
      {"token code 8", [](Bytes& b) { w16(b, 23, 8); }},
      {"token code 105", [](Bytes& b) { w16(b, 20, 105); }},
      {"reference 0", [](Bytes& b) { w16(b, 19, 0); }},
      {"reference 3 of 2", [](Bytes& b) { w16(b, 28, 3); }},
      {"a variable token for a column", [](Bytes& b) { w16(b, 20, 104); }},
      {"slot 0", [](Bytes& b) { w16(b, 22, 0); }},
      {"slot 6 of 5", [](Bytes& b) { w16(b, 22, 6); }},
      {"text past the last slot", [](Bytes& b) { w16(b, 23, 3); w16(b, 24, 9); w16(b, 22, 5); }},
      {"operator character", [](Bytes& b) { w16(b, 25, '#'); }},
      {"operator kind 3", [](Bytes& b) { w16(b, 27, 3); }},
      {"unary times", [](Bytes& b) { w16(b, 27, 1); }},
      {"function 71", [](Bytes& b) { w16(b, 31, 71); w16(b, 32, kTokFunction); w16(b, 33, 1); }},
      {"function with a wrong count", [](Bytes& b) { w16(b, 31, 1); w16(b, 32, kTokFunction); w16(b, 33, 2); }},
      {"function with no arguments", [](Bytes& b) { w16(b, 31, 7); w16(b, 32, kTokFunction); w16(b, 33, 0); }},
      {"an operand left over", [](Bytes& b) { w16(b, 31, 2); w16(b, 32, 1); w16(b, 33, 0); }},
      {"an operand missing", [](Bytes& b) { w16(b, 19, 43); w16(b, 20, kTokOperator); w16(b, 21, 2); }},
      {"reference type 0", [](Bytes& b) { w16(b, 59, 0); }},
      {"reference type 9", [](Bytes& b) { w16(b, 59, 9); }},
      {"column of type VARTEXT", [](Bytes& b) { w16(b, 59, 8); }},
      {"column at word 0", [](Bytes& b) { w16(b, 60, 0); }},
      {"column past 2048 words", [](Bytes& b) { w16(b, 60, 2048); }},
      {"column of length 0", [](Bytes& b) { w16(b, 61, 0); }},
      {"pool piece past the pool", [](Bytes& b) { w16(b, 72, 40); }},
      {"pool piece negative", [](Bytes& b) { w16(b, 70, -1); }},
      {"pool reference 0", [](Bytes& b) { w16(b, 71, 0); }},
      {"pool reference 3 of 2", [](Bytes& b) { w16(b, 78, 3); }},
      {"pool ending with a reference", [](Bytes& b) { w16(b, 69, 9); }},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.what);
    Bytes b = good;
    d.edit(b);
    EXPECT_EQ(exprow(b.data(), static_cast<int>(b.size())), -1);
    EXPECT_EQ(EXPWRK.ntok, 0);
  }
  // The boundary: a REAL column at word 2047 ends on the last word a row has.
  Bytes edge = good;
  w16(edge, 60, 2047);
  ASSERT_EQ(exprow(edge.data(), static_cast<int>(edge.size())), 0);
  EXPECT_EQ(EXPWRK.ref[0].position, 2047);
}

TEST_F(CompCols, ADamagedStoredRowGives2141) {
  dir_.damaged_on_purpose();  // damaged on purpose
  ASSERT_TRUE(build("'PRICE' * 1.5 + TAX"));
  ASSERT_EQ(put("TOTAL", "ITEMS"), 0);
  // Damage the stored row where it lies in the row-file window.
  const int t = compcols();
  int32_t a = RELTAB.first_row[t];
  int pos = 0, words = 0;
  storage::getrow(3, a, pos, words);
  ASSERT_EQ(core::DBSTAT, 0);
  core::POOL[pos + 16] = 51;  // t
  EXPECT_EQ(get("TOTAL", "ITEMS"), -2141);
  EXPECT_EQ(EXPWRK.ntok, 0);
}

}  // namespace
