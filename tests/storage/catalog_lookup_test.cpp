// The catalog lookups: locatt with names and "#n", lenatt, getatt, typxck,
// ifind, locboo, and the view checks over the view-definition table.
#include <string>

#include "core/dbstat.h"
#include "db_fixture.h"
#include "values/types.h"

namespace {

using namespace dbtest;
using storage::ATTTAB;
using storage::RELTAB;

// Fixture whose tests write column definitions straight into ATTTAB slots, so each lookup is
// checked against entries the test chose itself.
class Catalog : public DbTest {
 protected:
  // Fills slot c only and leaves ATTTAB.count alone; a test whose lookup depends on the count has
  // to set it.
  void column(int c, const char* name, int type, int length, int wp = 1) {
    core::setfield(ATTTAB.name[c], 8, name);
    ATTTAB.type[c] = static_cast<int16_t>(type);
    ATTTAB.length[c] = static_cast<int16_t>(length);
    ATTTAB.word_pos[c] = static_cast<int16_t>(wp);
  }
};

TEST_F(Catalog, LocattByNameAndNumber) {
  // Slot 1 lies just before the range searched below, so OTHER must not be found although it is in
  // the table.
  column(1, "OTHER", 1, 1);
  column(2, "NAME", 3, 20);
  column(3, "City", 3, 10);
  column(4, "ZIP", 1, 1);
  ATTTAB.count = 4;
  auto n = [](const char* s) { return n8(s); };
  // The search covers three columns from slot 2, that is slots 2 to 4, and the result is the slot,
  // not the place within the table. "#n" counts from 1 inside that range: "#3" gives 2 + 3 - 1 =
  // 4, while "#4" would be slot 5 and gives 0. Leading zeros are accepted; a sign or a trailing
  // letter is not.
  struct {
    const char* name;
    int expect;
  } cases[] = {{"NAME", 2}, {"CITY", 3}, {"city", 3}, {"ZIP", 4}, {"OTHER", 0},
               {"#1", 2},   {"#3", 4},   {"#0", 0},    {"#4", 0},  {"#", 0},
               {"#-1", 0},  {"#X", 0},   {"#2X", 0},  {"#02", 3}, {"MISSING", 0}};
  for (const auto& c : cases) EXPECT_EQ(storage::locatt(2, 3, n(c.name).c_str()), c.expect) << c.name;
  // A start of 0, or one far beyond the count of 4, gives 0 even though NAME is present.
  EXPECT_EQ(storage::locatt(0, 3, n("NAME").c_str()), 0);
  EXPECT_EQ(storage::locatt(799, 3, n("NAME").c_str()), 0);
}

TEST_F(Catalog, RowWordsOfEachType) {
  // Type 3 packs two characters to a word, rounded up, but takes at least 2 words: length 5 gives
  // 3, length 1 still gives 2. Type 8 ignores its length of 200, because the row holds only the
  // two-word place of the text. A negative type counts like its positive one (-3 with length 9
  // gives 5), and unknown types fall back to 2.
  struct {
    int type, length, words;
  } cases[] = {{1, 1, 2},  {2, 1, 2},  {3, 1, 2},  {3, 3, 2},  {3, 4, 2},  {3, 5, 3},
               {3, 40, 20}, {4, 1, 2}, {5, 1, 2},  {6, 1, 4},  {7, 1, 4},  {8, 200, 2},
               {-3, 9, 5}, {-6, 1, 4}, {0, 0, 2},  {99, 1, 2}};
  for (const auto& c : cases) {
    column(5, "C", c.type, c.length);
    EXPECT_EQ(storage::lenatt(5), c.words) << c.type << '/' << c.length;
  }
}

TEST_F(Catalog, GetattTakesVartextPlaceFromTheRow) {
  column(1, "PRICE", 6, 1, 3);
  column(2, "NOTE", 8, 1, 7);
  // The pair would take words 2048 and 2049. The row below has only 16 words, so getatt must
  // refuse the position before it reads through it.
  column(3, "BAD", 8, 1, 2048);
  int16_t row[16] = {};
  row[6] = 12;  // word 7: the text starts at word 12
  row[7] = 9;   // and has 9 characters
  int pos = 0, len = 0;
  storage::getatt(row, 1, pos, len);
  // A fixed-size column takes its position from ATTTAB and its length in bytes: 4 words for type 6
  // make 8.
  EXPECT_EQ(pos, 3);
  EXPECT_EQ(len, 8);
  storage::getatt(row, 2, pos, len);
  EXPECT_EQ(pos, 12);
  EXPECT_EQ(len, 9);
  storage::getatt(row, 3, pos, len);  // the pair would lie past a row
  EXPECT_EQ(pos, 0);
  EXPECT_EQ(len, 0);
}

TEST_F(Catalog, StoredBytesOfEachType) {
  // Indexed by type, so entry 0 is filler. Types 3 and 8 give 0 because the type alone does not
  // fix their size.
  const int bytes[9] = {0, 4, 4, 0, 4, 4, 8, 8, 0};
  for (int t = 1; t <= 8; ++t) EXPECT_EQ(values::typbyt(t), bytes[t]) << t;
}

TEST_F(Catalog, TypeChangeMatrix) {
  // The row is the old type and the column the new one, both counted from 1: rows[0][3] is N, so
  // changing type 1 to type 4 must give -1.
  const char* rows[8] = {"YYYNNYYY", "YYYNNYYY", "YYYYYYYY", "NNYYNNNY",
                         "NNYNYNNY", "YYYNNYYY", "YYYNNYYY", "YYYYYYYY"};
  for (int a = 1; a <= 8; ++a)
    for (int b = 1; b <= 8; ++b) {
      // Starts at a value that is neither expected result, so a call that leaves the status unset
      // fails the check.
      int st = 7;
      storage::typxck(a, b, st);
      EXPECT_EQ(st, rows[a - 1][b - 1] == 'Y' ? 0 : -1) << a << "->" << b;
    }
  int st = 0;
  storage::typxck(0, 1, st);
  EXPECT_EQ(st, -1);
  storage::typxck(1, 9, st);
  EXPECT_EQ(st, -1);
}

TEST_F(Catalog, IfindComparesTheGivenLength) {
  // Entries are exactly 8 characters, padded with blanks and without a terminating zero, so the
  // comparison must go by length.
  const char list[3][8] = {{'A', 'B', 'C', ' ', ' ', ' ', ' ', ' '},
                           {'A', 'B', 'X', ' ', ' ', ' ', ' ', ' '},
                           {'a', 'b', 'x', ' ', ' ', ' ', ' ', ' '}};
  int idx = -1;
  EXPECT_EQ(storage::ifind(list, 3, "ABX     ", 8, idx), 2);
  EXPECT_EQ(idx, 2);
  // Only "AB" is compared, which fits entries 1 and 2; the first match wins.
  EXPECT_EQ(storage::ifind(list, 3, "ABZZ", 2, idx), 1);
  EXPECT_EQ(storage::ifind(list, 3, "ZZZ     ", 8, idx), 0);
  // A miss also sets idx to 0, so a caller cannot go on with the index of an earlier hit.
  EXPECT_EQ(idx, 0);
  EXPECT_EQ(storage::ifind(list, 0, "ABC     ", 8, idx), 0);
}

TEST_F(Catalog, OperatorCodes) {
  core::setfield(core::KEYWRD[135], 8, "Like");
  // Codes 3 to 8 are the comparisons, as a sign or as letters in either case. An added A raises
  // the code by 10: "<>" is 4 and "<>A" is 14. The A needs a complete operator before it, so "A"
  // alone and "EQUA" give 0.
  struct {
    const char* text;
    int code;
  } cases[] = {{"Exists", 1}, {"EXISTS", 1}, {"Fa", 2}, {"Contains", 9}, {"Like", 10},
               {"=", 3},      {"EQ", 3},     {"eq", 3}, {"<>", 4},       {"NE", 4},
               {">", 5},      {">=", 6},     {"<", 7},  {"<=", 8},       {"LE", 8},
               {"=A", 13},    {"<>A", 14},   {"GTA", 15}, {"LEA", 18},   {"", 0},
               {"XX", 0},     {"EQUA", 0},   {"A", 0}};
  for (const auto& c : cases)
    EXPECT_EQ(storage::locboo(c.text, static_cast<int>(std::strlen(c.text))), c.code) << c.text;
}

// A database with a view-definition table of three rows.
class ViewChecks : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    ASSERT_EQ(make("VIEWS"), 0);
    core::setfield(RELTAB.name[1], 8, "CUSTOMER");
    // The view definitions must be table 2, because add() keeps its chain in first_row[2] and
    // last_row[2].
    core::setfield(RELTAB.name[2], 8, "VIEWDEF");
    RELTAB.count = 2;
    add("V1", "NAME", "CUSTOMER");
    add("V1", "TOTAL", "ORDERS");
    add("V2", "CITY", "customer");
  }
  // Appends a view-definition row (view, column, table) and links it.
  void add(const char* view, const char* col, const char* table) {
    // Addresses count from 1 and each row takes 34 bytes, so the three rows start at 1, 35 and 69.
    int32_t a = storage::F2CTL.end + 1;
    int off = storage::locrow(1, a, 34);
    ASSERT_EQ(core::DBSTAT, 0);
    uint8_t* p = core::blkptr(1) + 2 * off;
    // The 10-byte header holds the next row at byte 0, the previous row at 4 and the data length
    // at 8; three 8-character names make up the 24 data bytes. The next link stays 0 until another
    // row follows.
    Bytes r(10, '\0');
    put32(r, 4, RELTAB.last_row[2]);
    put16(r, 8, 24);
    put_text(r, 10, n8(view) + n8(col) + n8(table));
    std::memcpy(p, r.data(), r.size());
    storage::f2mods(1, core::blkloc(1) + off, 0);
    storage::F2CTL.end += 34;
    if (RELTAB.last_row[2] != 0) {
      int prev = storage::locrow(1, RELTAB.last_row[2], 0);
      uint8_t* q = core::blkptr(1) + 2 * prev;
      // Two bytes are enough for the link: the addresses here stay below 65536 and the upper bytes
      // are already 0.
      q[0] = static_cast<uint8_t>(a & 0xFF);
      q[1] = static_cast<uint8_t>((a >> 8) & 0xFF);
      storage::f2mods(1, core::blkloc(1) + prev, 10);
    } else {
      RELTAB.first_row[2] = a;
    }
    // Changed last, since the back link and the patch of the previous row both need the old value.
    RELTAB.last_row[2] = a;
  }
};

TEST_F(ViewChecks, TablesAndColumnsUsedByViews) {
  // 0 means a view still uses the table and 1 that it may go. ORDERS is refused although RELTAB
  // has no such table: the names in the view rows decide.
  EXPECT_EQ(storage::okremt(n8("CUSTOMER").c_str()), 0);
  EXPECT_EQ(storage::okremt(n8("ORDERS").c_str()), 0);
  EXPECT_EQ(storage::okremt(n8("PARTS").c_str()), 1);
  EXPECT_EQ(storage::okremc(n8("NAME").c_str(), n8("CUSTOMER").c_str()), 0);
  EXPECT_EQ(storage::okremc(n8("city").c_str(), n8("CUSTOMER").c_str()), 0);
  // TOTAL is used by a view, but of another table.
  EXPECT_EQ(storage::okremc(n8("TOTAL").c_str(), n8("CUSTOMER").c_str()), 1);
  // No view-definition table: everything may go.
  core::setfield(core::KEYWRD[118], 8, "NOSUCH");
  EXPECT_EQ(storage::okremt(n8("CUSTOMER").c_str()), 1);
}

TEST_F(ViewChecks, RenameRewritesTheRowsInPlace) {
  dir_.damaged_on_purpose();  // a catalog built by hand, not sound as a whole
  int32_t end = storage::F2CTL.end;
  storage::rvtab(n8("CUSTOMER").c_str(), n8("CLIENT").c_str());
  // Old and new names fill the same 8 characters, so no row grows or moves and the end address
  // stays.
  EXPECT_EQ(storage::F2CTL.end, end);
  EXPECT_EQ(storage::okremt(n8("CUSTOMER").c_str()), 1);
  EXPECT_EQ(storage::okremc(n8("CITY").c_str(), n8("CLIENT").c_str()), 0);
  storage::DBSTATE.changed = 1;
  storage::dbflsh(1);
  Bytes rows = file("C:\\VIEWS2.QDF");
  // Row data starts 10 bytes into each 34-byte row. Only the last 8 of its 24 characters may
  // change, and the row that named the table in lower case is renamed too.
  EXPECT_EQ(rows.substr(10, 24), n8("V1") + n8("NAME") + n8("CLIENT"));
  EXPECT_EQ(rows.substr(34 + 10, 24), n8("V1") + n8("TOTAL") + n8("ORDERS"));
  EXPECT_EQ(rows.substr(68 + 10, 24), n8("V2") + n8("CITY") + n8("CLIENT"));
}

TEST_F(ViewChecks, ACycleInTheChainEnds) {
  // Row 3 links back to row 1.
  int off = storage::locrow(1, RELTAB.last_row[2], 0);
  // Bytes 0 to 3 are the next link, low byte first, so this stores address 1.
  uint8_t* q = core::blkptr(1) + 2 * off;
  q[0] = 1;
  q[1] = q[2] = q[3] = 0;
  storage::f2mods(1, core::blkloc(1) + off, 10);
  // The walk ends; a chain that cannot be read to its end might name the
  // table in a row not reached, so the removal is refused.
  EXPECT_EQ(storage::okremt(n8("PARTS").c_str()), 0);
  EXPECT_EQ(storage::okremc(n8("NAME").c_str(), n8("PARTS").c_str()), 0);
}

}  // namespace
