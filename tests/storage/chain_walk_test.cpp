// The walk of a copying change (chnbeg, chnnxt) over hand-built row files:
// a chain that is what the catalog says gives its live rows and ends with
// 0; every disagreement with the catalog (count, last row, links, lengths,
// VARTEXT places, a file cut short) ends with -1 and the database read
// only; a row that cannot be read for another reason ends with -2.  The
// walk every reader shares (rwbeg, rwnext) gives the live rows of the same
// kind of files, ends at 0 or at a link that leads back or out, and ends
// at once for a start past the end of the file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dbstat.h"
#include "core/le.h"
#include "host/dos/faultdos.h"
#include "row_fixture.h"
#include "storage/check/dbdamg.h"
#include "storage/rows/rowstore.h"
#include "storage/systables/systab.h"

namespace {

using namespace storage;

using rowtest::row_image;
const auto& row = row_image;

// The data of a NOTES row: ID, then the VARTEXT place (word, characters)
// and `text` from word 5 on.
std::string notes(int16_t at, int16_t n, const std::string& text) {
  std::string s(8, '\0');
  core::put16(reinterpret_cast<uint8_t*>(&s[4]), at);
  core::put16(reinterpret_cast<uint8_t*>(&s[6]), n);
  return s + text;
}

struct WalkCase {
  const char* name;
  int table;
  std::string file;
  int32_t end, first, last, count;
  int rows;    // live rows given before the walk ends
  int result;  // how it ends: 0 as the catalog says, -1 damaged, -2 unreadable
};

class ChainWalk : public rowtest::RowTest {
 protected:
  void load(const WalkCase& c) {
    ASSERT_NO_FATAL_FAILURE(use_row_file(c.file, c.end));
    RELTAB.first_row[c.table] = c.first;
    RELTAB.last_row[c.table] = c.last;
    RELTAB.row_count[c.table] = c.count;
    DBDAMG = DbDamg{};
  }
  // Walks table t to its end: the live rows given and the last result.
  static int walk(int t, int& rows) {
    ChnWlk w;
    chnbeg(w, 2, t);
    rows = 0;
    for (int k = 0; k < 100; ++k) {
      int position = 0, words = 0;
      int got = chnnxt(w, position, words);
      if (got != 1) return got;
      ++rows;
    }
    return 9;  // never ended
  }
};

TEST_F(ChainWalk, EveryDisagreementWithTheCatalogEndsTheWalk) {
  const std::string d(18, 'x');  // a PARTS row: 9 words
  const std::string two = row(29, 0, 18, d) + row(0, 1, 18, d);
  const int P = rowtest::kParts, N = rowtest::kNotes;
  const std::vector<WalkCase> cases = {
      {"sound chain", P, two, 56, 1, 29, 2, 2, 0},
      {"a deleted last row", P, row(29, 0, 18, d) + row(0, 1, -18, d), 56, 1, 29, 1, 1, 0},
      {"a moved row before its copy", P, row(29, 0, 0, std::string("\x1d\0\0\0", 4) + d.substr(4)) + row(0, 1, 18, d), 56, 1, 29,
       1, 1, 0},
      {"count 0, deleted rows only", P, row(0, 0, -18, d), 28, 1, 1, 0, 0, 0},
      {"empty table", P, std::string(1, '\0'), 0, 0, 0, 0, 0, 0},
      {"count 0 with a live row", P, row(0, 0, 18, d), 28, 1, 1, 0, 0, -1},
      {"last row is the first", P, two, 56, 1, 1, 2, 2, -1},
      {"last row 0", P, two, 56, 1, 0, 2, 2, -1},
      {"count above the chain", P, two, 56, 1, 29, 3, 2, -1},
      {"count below the chain", P, two, 56, 1, 29, 1, 1, -1},
      {"rows counted, no first row", P, two, 56, 0, 0, 2, 0, -1},
      {"first row even", P, two, 56, 2, 29, 2, 0, -1},
      {"first row past the end", P, two, 56, 57, 29, 2, 0, -1},
      {"a header past the end", P, two, 56, 49, 49, 1, 0, -1},
      {"next past the end", P, row(999, 0, 18, d), 28, 1, 1, 1, 1, -1},
      {"next back to the first row", P, row(29, 0, 18, d) + row(1, 1, 18, d), 56, 1, 29, 2, 2, -1},
      {"a wrong back link", P, row(29, 0, 18, d) + row(0, 7, 18, d), 56, 1, 29, 2, 1, -1},
      {"the first row links back", P, row(0, 29, 18, d), 28, 1, 1, 1, 0, -1},
      {"a row shorter than its columns", P, row(0, 0, 16, d.substr(0, 16)), 26, 1, 1, 1, 0, -1},
      {"an odd length", P, row(0, 0, 19, d + "x"), 29, 1, 1, 1, 0, -1},
      {"a row past the end", P, row(0, 0, 18, d), 20, 1, 1, 1, 0, -1},
      {"a deleted row past the end", P, row(0, 0, -18, d), 20, 1, 1, 0, 0, -1},
      {"the file cut short", P, row(29, 0, 18, d), 56, 1, 29, 2, 1, -1},
      {"a sound VARTEXT row", N, row(0, 0, 12, notes(5, 3, "abc ")), 22, 1, 1, 1, 1, 0},
      {"an empty VARTEXT text", N, row(0, 0, 8, notes(0, 0, "")), 18, 1, 1, 1, 1, 0},
      {"a VARTEXT text past the row", N, row(0, 0, 12, notes(5, 5, "abc ")), 22, 1, 1, 1, 0, -1},
      {"a row ending at its VARTEXT place, which names a text", N, row(0, 0, 8, notes(5, 2, "")), 18, 1, 1, 1, 0,
       -1},
      {"a VARTEXT text at word 0", N, row(0, 0, 12, notes(0, 2, "abc ")), 22, 1, 1, 1, 0, -1},
      {"a negative VARTEXT length", N, row(0, 0, 12, notes(5, -1, "abc ")), 22, 1, 1, 1, 0, -1},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.name);
    load(c);
    int rows = 0;
    EXPECT_EQ(walk(c.table, rows), c.result);
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(DBDAMG.damaged, c.result == -1 ? 1 : 0);
    EXPECT_EQ(core::DBSTAT, c.result == 0 ? -1 : 2000);
  }
}

TEST_F(ChainWalk, ARowThatCannotBeReadIsNoDamage) {
  const std::string d(18, 'x');
  WalkCase c{"read fails", rowtest::kParts, row(29, 0, 18, d) + row(0, 1, 18, d), 56, 1, 29, 2, 0, -2};
  host::FaultDos fd(host::real_dos());
  host::set_dos(&fd);  // before the file is opened, so its name filters
  load(c);
  fd.fail(host::DosCall::Read, host::kErrReadFault, 0, 1, "T2");
  int rows = 0;
  EXPECT_EQ(walk(rowtest::kParts, rows), -2);
  host::set_dos(nullptr);
  EXPECT_EQ(rows, 0);
  EXPECT_EQ(DBDAMG.damaged, 0);
  EXPECT_EQ(core::DBSTAT, 2000);
}

struct SharedCase {
  const char* name;
  std::string file;
  int32_t end, first;
  std::vector<int32_t> rows;  // addresses given, in order
  std::vector<int> bytes;     // their stored byte counts
  int result;                 // how it ends: 0 the end, -1 a damaged chain
};

TEST_F(ChainWalk, TheSharedWalkGivesTheLiveRowsAndEndsAtAnyDamage) {
  const std::string d(18, 'x');
  const std::string moved = std::string("\x39\0\0\0", 4) + d.substr(4);
  const std::vector<SharedCase> cases = {
      {"two live rows", row(29, 0, 18, d) + row(0, 1, 18, d), 56, 1, {1, 29}, {18, 18}, 0},
      {"a deleted row skipped", row(29, 0, -18, d) + row(0, 1, 18, d), 56, 1, {29}, {18}, 0},
      {"a moved row skipped", row(29, 0, 0, moved) + row(0, 1, 16, d.substr(0, 16)), 54, 1, {29}, {16}, 0},
      {"an odd length", row(0, 0, 17, d.substr(0, 17)), 27, 1, {1}, {17}, 0},
      {"no first row", row(0, 0, 18, d), 28, 0, {}, {}, 0},
      {"a first row past the end", row(0, 0, 18, d), 28, 29, {}, {}, 0},
      {"a first row far past the end", row(0, 0, 18, d), 28, 100000, {}, {}, 0},
      {"a link back to the first row", row(29, 0, 18, d) + row(1, 1, 18, d), 56, 1, {1}, {18}, -1},
      {"a link to itself", row(1, 0, 18, d), 28, 1, {}, {}, -1},
      {"a link past the end", row(999, 0, 18, d), 28, 1, {}, {}, -1},
      {"a link just past the end", row(29, 0, 18, d), 28, 1, {}, {}, -1},
      {"a negative link", row(-5, 0, 18, d), 28, 1, {}, {}, -1},
  };
  for (const SharedCase& c : cases) {
    SCOPED_TRACE(c.name);
    load({c.name, rowtest::kParts, c.file, c.end, c.first, 0, 0, 0, 0});
    RowWalk w;
    rwbeg(w, 2, rowtest::kParts);
    std::vector<int32_t> got;
    std::vector<int> bytes;
    int result = 9;
    for (int k = 0; k < 10; ++k) {
      int position = 0, words = 0;
      result = rwnext(w, position, words);
      if (result != 1) break;
      got.push_back(w.address);
      bytes.push_back(w.bytes);
      EXPECT_EQ(ROWWRK.current, w.address);
      EXPECT_EQ(words, (w.bytes + 1) / 2);
    }
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(got, c.rows);
    EXPECT_EQ(bytes, c.bytes);
    EXPECT_EQ(core::DBSTAT, c.result == 0 ? -1 : 2000);
    EXPECT_EQ(w.next, 0);
  }
}

// Deleting from a table whose first row lies past the end of the file
// deletes nothing and offers no row to the match.
TEST_F(ChainWalk, DeletingFromAChainThatStartsPastTheEndTouchesNothing) {
  const std::string d(18, 'x');
  const std::string file = row(0, 0, 18, d);
  load({"past the end", rowtest::kParts, file, 28, 29, 29, 1, 0, 0});
  int offered = 0;
  EXPECT_EQ(sysdel(2, rowtest::kParts, [&](const uint8_t*, int) {
              ++offered;
              return true;
            }),
            0);
  EXPECT_EQ(offered, 0);
  EXPECT_EQ(core::DBSTAT, 0);
  EXPECT_EQ(RELTAB.row_count[rowtest::kParts], 1);
}

}  // namespace
